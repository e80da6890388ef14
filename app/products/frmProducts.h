#pragma once

#include "app/rules/HoverRules.h"
#include "platform/Services.h"

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>

class clsShadow;

class LinkLabel;
class ProportionalResizer;
class QLabel;
class VistaButton;

// The window presenting the maker's other products: three banners, the software-box picture, two
// link labels over a caption label, and a Close button. It is loaded (design state restored, centred,
// shadow attached) each time it is shown after being unloaded; the close box unloads it, the Close
// button unloads it and asks its owner to let it go.
class frmProducts : public QWidget {
    Q_OBJECT
public:
    explicit frmProducts(const Services& services, QWidget* parent = nullptr);
    ~frmProducts() override;

    // The client size at design time, in pixels (12075 x 10050 twips).
    static constexpr QSize designClientSize{805, 670};

    // The load step: design state, centred on the screen's available area, a new drop shadow. Runs once per load.
    void load();
    // Unloads the window: hides it and releases its shadow. The object stays and can be loaded again.
    void unload();
    bool isLoaded() const { return m_loaded; }
    int loadCount() const { return m_loadCount; }

    // The window's drop shadow, held from load to unload (null until one is attached).
    clsShadow* shadow() const { return m_shadow.get(); }

signals:
    void loaded();
    // The Close button was clicked: the window is unloaded and its owner should clear its instance.
    void closeClicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void applyHoverRule(ProductsHoverTarget target);
    void openAddress(const QString& address) const;
    void cmdClose_Click();

    Services m_services;
    QPointer<VistaButton> cmdClose;
    QPointer<QLabel> picProducts;
    QPointer<QLabel> picHex;
    QPointer<QLabel> picFerrowCleanerFree;
    QPointer<QLabel> picFerrowCleanerStd;
    QPointer<LinkLabel> lblHarbik;
    QPointer<LinkLabel> lblURL;
    QPointer<QLabel> lblProducts;
    ProportionalResizer* m_resizer = nullptr;

    // The drop shadow (clsShadow): created at each load, released at unload.
    std::unique_ptr<clsShadow> m_shadow;
    bool m_loaded = false;
    int m_loadCount = 0;
};
