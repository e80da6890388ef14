#include "app/products/ProductsInstance.h"

#include "app/products/frmProducts.h"

ProductsInstance::ProductsInstance(const Services& services) : m_services(services) {}

ProductsInstance::~ProductsInstance() {
    // A window cleared by its Close button just before the program ends has no event loop left to
    // delete it.
    delete m_cleared.data();
    if (!m_instance)
        return;
    QObject::disconnect(m_instance, &frmProducts::closeClicked, nullptr, nullptr);
    if (m_instance->isVisible()) {
        // The products window outlives whoever showed it: it goes when the user closes it.
        m_instance->setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    delete m_instance.data();
}

void ProductsInstance::show() {
    if (!m_instance) {
        // No owner window: the two windows are independent.
        m_instance = new frmProducts(m_services);
        QObject::connect(m_instance, &frmProducts::closeClicked, m_instance, [this] { clear(); });
    }
    if (!m_instance->isLoaded())
        m_instance->load();
    if (m_instance->isVisible()) {
        // Already shown: only brought forward, restored first if the user minimised it.
        if (m_instance->isMinimized())
            m_instance->setWindowState(m_instance->windowState() & ~Qt::WindowMinimized);
        m_instance->raise();
    }
    m_instance->show();
    m_instance->activateWindow();
}

void ProductsInstance::clear() {
    if (!m_instance)
        return;
    // Called from the Close button's handler: the window may still be on the stack.
    QObject::disconnect(m_instance, &frmProducts::closeClicked, nullptr, nullptr);
    m_instance->deleteLater();
    m_cleared = m_instance;
    m_instance = nullptr;
}
