#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

// A failure of the digest engine: the number and description of the first failure, and the routine
// that reported it last (each routine re-raises with its own name as the source).
class Md5Error : public std::exception {
public:
    Md5Error(std::int32_t number, std::string source, std::string description)
        : m_number(number), m_source(std::move(source)), m_description(std::move(description)) {}

    std::int32_t number() const noexcept { return m_number; }
    const std::string& source() const noexcept { return m_source; }
    const std::string& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_description.c_str(); }

    // The same number and description, reported by another routine.
    Md5Error withSource(std::string source) const { return Md5Error(m_number, std::move(source), m_description); }

private:
    std::int32_t m_number;
    std::string m_source;
    std::string m_description;
};
