/*
 * Compares the answers of mainHoverRule and productsHoverRule with tables of expected values, one
 * row per hover target. QTest runs each _data slot first and then calls the slot of the same name
 * once per row, which fetches the target and the expected value by column name. The main window's
 * answer is one optional over four flags, while the products window's is two flags that are
 * optional one by one.
 */
#include "TestRegistry.h"
#include "app/HoverRules.h"

#include <QTest>

class tst_hoverrules : public QObject {
    Q_OBJECT
private slots:
    void mainWindow_data();
    void mainWindow();
    void productsWindow_data();
    void productsWindow();
};

using Weights = std::array<bool, 4>;
// addColumn needs the type known to the meta-type system; the alias keeps the comma of
// std::array<bool, 4> from splitting the macro's argument.
Q_DECLARE_METATYPE(std::optional<Weights>)
using ProductWeights = std::array<std::optional<bool>, 2>;
Q_DECLARE_METATYPE(ProductWeights)

void tst_hoverrules::mainWindow_data() {
    QTest::addColumn<MainHoverTarget>("target");
    QTest::addColumn<std::optional<Weights>>("expected");
    QTest::newRow("website") << MainHoverTarget::Website << std::optional<Weights>(Weights{true, false, false, false});
    QTest::newRow("products") << MainHoverTarget::Products
                              << std::optional<Weights>(Weights{false, true, false, false});
    QTest::newRow("donate") << MainHoverTarget::Donate << std::optional<Weights>(Weights{false, false, true, false});
    QTest::newRow("help") << MainHoverTarget::Help << std::optional<Weights>(Weights{false, false, false, true});
    // Weights{} sets all four flags to false and the optional holds it: an answer with no flag
    // set, unlike the empty optional of "other control" below.
    QTest::newRow("background") << MainHoverTarget::Background << std::optional<Weights>(Weights{});
    QTest::newRow("window") << MainHoverTarget::Window << std::optional<Weights>(Weights{});
    QTest::newRow("other control") << MainHoverTarget::OtherControl << std::optional<Weights>();
}

void tst_hoverrules::mainWindow() {
    QFETCH(MainHoverTarget, target);
    QFETCH(std::optional<Weights>, expected);
    QCOMPARE(mainHoverRule(target), expected);
}

void tst_hoverrules::productsWindow_data() {
    QTest::addColumn<ProductsHoverTarget>("target");
    QTest::addColumn<ProductWeights>("expected");
    // A link only turns itself bold; it never resets its sibling.
    QTest::newRow("harbik") << ProductsHoverTarget::Harbik << ProductWeights{true, std::nullopt};
    QTest::newRow("url") << ProductsHoverTarget::Url << ProductWeights{std::nullopt, true};
    QTest::newRow("caption") << ProductsHoverTarget::CaptionLabel << ProductWeights{false, false};
    QTest::newRow("free area") << ProductsHoverTarget::FreeArea << ProductWeights{false, false};
    QTest::newRow("banner") << ProductsHoverTarget::OtherControl << ProductWeights{std::nullopt, std::nullopt};
}

void tst_hoverrules::productsWindow() {
    QFETCH(ProductsHoverTarget, target);
    QFETCH(ProductWeights, expected);
    QCOMPARE(productsHoverRule(target), expected);
}

FERROW_REGISTER_TEST(tst_hoverrules)
#include "tst_hoverrules.moc"
