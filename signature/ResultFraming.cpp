/*
 * Turns a Result into one self-contained run of bytes and back. encode() appends the fields
 * through Writer between a begin and an end mark; decode() takes them off the front through Reader
 * in the same order. No field carries a name or tag, so that order is the whole format, and a
 * change on one side needs the same change on the other. Reader remembers the first failure, which
 * lets decode() read straight through and judge the frame once at the end.
 */
#include "signature/ResultFraming.h"

#include <cstdint>
#include <limits>

namespace ListSignature::Framing {

namespace {

constexpr std::string_view kBegin = "FMV\x01";
constexpr std::string_view kEnd = "END\x01";

class Writer {
public:
    void raw(std::string_view bytes) { m_out.append(bytes); }
    void u8(unsigned value) { m_out.push_back(static_cast<char>(value & 0xff)); }
    // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    void u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            u8(value >> shift);
    }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void i64(std::int64_t value) {
        const auto bits = static_cast<std::uint64_t>(value);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    // The length goes first, so the bytes may hold line breaks, NULs or even the end mark. "abc"
    // takes 7 bytes: 4 for the length, 3 for the text.
    void text(std::string_view value) {
        u32(static_cast<std::uint32_t>(value.size()));
        raw(value);
    }
    template <typename E> void choice(E value) { u8(static_cast<unsigned>(value)); }
    std::string take() { return std::move(m_out); }

private:
    std::string m_out;
};

// Reads fields off the front of a frame; once a read fails every later one fails too.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_in(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_in.empty(); }

    bool mark(std::string_view expected) {
        if (!take(expected.size()) || m_taken != expected)
            m_ok = false;
        return m_ok;
    }
    // Starts from the last byte taken, the highest: 04 03 02 01 gives 0x01020304 again. After a
    // failure it gives 0, so a length or count read then is 0 too.
    std::uint32_t u32() {
        if (!take(4))
            return 0;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(m_taken[static_cast<std::size_t>(i)]);
        return value;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() {
        // Two statements, because the low half must come off the frame first and C++ does not fix
        // the order of two calls within one expression.
        const std::uint64_t low = u32();
        const std::uint64_t high = u32();
        return static_cast<std::int64_t>(low | (high << 32));
    }
    unsigned u8() { return take(1) ? static_cast<unsigned char>(m_taken[0]) : 0; }
    bool flag() {
        const unsigned value = u8();
        if (value > 1)
            m_ok = false;
        return value == 1;
    }
    std::string text() {
        const std::uint32_t length = u32();
        // take() compares the length with what is left before a string is made, so a false length
        // cannot cause a huge allocation.
        return take(length) ? std::string(m_taken) : std::string();
    }
    // An enumeration's value, refused when above its last.
    template <typename E> E choice(E last) {
        const unsigned value = u8();
        if (value > static_cast<unsigned>(last))
            m_ok = false;
        // The cast happens only for a value in range; otherwise the enumerator with value 0 stands
        // in, and m_ok already marks the frame as refused.
        return m_ok ? static_cast<E>(value) : E{};
    }
    // A count of items each at least minBytes long: refused when the rest of the frame cannot hold them.
    std::uint32_t count(std::size_t minBytes) {
        const std::uint32_t value = u32();
        // Divides instead of multiplying, which could overflow. With 40 bytes left and 17 per
        // signature, at most 2 fit, so a count of 3 is refused before the loop starts.
        if (m_ok && value > m_in.size() / minBytes)
            m_ok = false;
        return m_ok ? value : 0;
    }

private:
    // The one place that moves through the frame. m_taken is a view into the caller's bytes, valid
    // until the next take(), so results are copied out of it at once.
    bool take(std::size_t length) {
        if (!m_ok || length > m_in.size()) {
            m_ok = false;
            m_taken = {};
            return false;
        }
        m_taken = m_in.substr(0, length);
        m_in.remove_prefix(length);
        return true;
    }

    std::string_view m_in;
    std::string_view m_taken;
    bool m_ok = true;
};

// The fewest bytes a signature takes in a frame: its state and four empty texts.
constexpr std::size_t kSignatureBytes = 1 + 4 * 4;
// A part: its file, two flags, a count and a problem.
constexpr std::size_t kPartBytes = 4 + 1 + 1 + 4 + 4;

void writeSignature(Writer& out, const Signature& signature) {
    out.choice(signature.state);
    out.text(signature.name);
    out.text(signature.email);
    out.text(signature.fingerprint);
    out.text(signature.problem);
}

// Reads in writeSignature()'s order. State::Bad is the limit because it is the last enumerator;
// one added after it would be refused here until the limit moves.
Signature readSignature(Reader& in) {
    Signature signature;
    signature.state = in.choice(State::Bad);
    signature.name = in.text();
    signature.email = in.text();
    signature.fingerprint = in.text();
    signature.problem = in.text();
    return signature;
}

} // namespace

std::string encode(const Result& result) {
    Writer out;
    out.raw(kBegin);
    out.choice(result.verdict);
    out.choice(result.reason);
    out.u32(static_cast<std::uint32_t>(result.parts.size()));
    for (const Part& part : result.parts) {
        out.text(part.file.native());
        out.u8(part.clear ? 1 : 0);
        out.choice(part.kind);
        out.u32(static_cast<std::uint32_t>(part.signatures.size()));
        for (const Signature& signature : part.signatures)
            writeSignature(out, signature);
        out.text(part.problem);
    }
    out.u32(static_cast<std::uint32_t>(result.signatures.size()));
    for (const Signature& signature : result.signatures)
        writeSignature(out, signature);
    out.i32(result.deciding);
    out.text(result.signatureFile.native());
    out.u8(result.clearSigned ? 1 : 0);
    out.text(result.signedText);
    out.i32(result.signedTextLine);
    out.i32(result.linesOutside);
    out.text(result.problem);
    out.text(result.keyringFolder);
    out.text(result.contentDigest);
    out.i64(result.timeLimit.count());
    out.raw(kEnd);
    return out.take();
}

std::optional<Result> decode(std::string_view bytes) {
    // Checked before anything is parsed or copied.
    if (bytes.size() > maxFrameBytes)
        return std::nullopt;
    Reader in(bytes);
    Result result;
    in.mark(kBegin);
    // The limits passed to choice() here and for Part::Kind must stay the last enumerators of
    // their types.
    result.verdict = in.choice(Verdict::Bad);
    result.reason = in.choice(Reason::ListTooLarge);
    const std::uint32_t parts = in.count(kPartBytes);
    // Testing ok() ends the loop at the first damaged part instead of adding empty ones up to the
    // count.
    for (std::uint32_t i = 0; in.ok() && i < parts; ++i) {
        Part part;
        part.file = in.text();
        part.clear = in.flag();
        part.kind = in.choice(Part::Kind::NotChecked);
        const std::uint32_t signatures = in.count(kSignatureBytes);
        for (std::uint32_t j = 0; in.ok() && j < signatures; ++j)
            part.signatures.push_back(readSignature(in));
        part.problem = in.text();
        result.parts.push_back(std::move(part));
    }
    const std::uint32_t signatures = in.count(kSignatureBytes);
    for (std::uint32_t i = 0; in.ok() && i < signatures; ++i)
        result.signatures.push_back(readSignature(in));
    result.deciding = in.i32();
    result.signatureFile = in.text();
    result.clearSigned = in.flag();
    result.signedText = in.text();
    result.signedTextLine = in.i32();
    result.linesOutside = in.i32();
    result.problem = in.text();
    result.keyringFolder = in.text();
    result.contentDigest = in.text();
    result.timeLimit = std::chrono::milliseconds(in.i64());
    in.mark(kEnd);
    // Bytes left after the end mark refuse the frame just as a short one does.
    if (!in.ok() || !in.atEnd())
        return std::nullopt;
    // decidingSignature() indexes without a bounds check, so the range is settled here: with two
    // signatures, -1, 0 and 1 pass. The size is cast to a signed type because -1 compared with an
    // unsigned one would become huge and be refused.
    if (result.deciding < -1 || result.deciding >= static_cast<std::int64_t>(result.signatures.size()) ||
        result.signedTextLine < 1 || result.linesOutside < 0)
        return std::nullopt;
    return result;
}

} // namespace ListSignature::Framing
