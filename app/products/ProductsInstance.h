#pragma once

#include "platform/Services.h"

#include <QPointer>

class frmProducts;

// The program's single products window: created on first use, brought forward when already shown,
// cleared by the window's Close button so that the next show builds a fresh one.
class ProductsInstance {
public:
    explicit ProductsInstance(const Services& services);
    ~ProductsInstance();

    // Shows the window modeless and without an owner; creates (and loads) it first when needed.
    void show();
    frmProducts* instance() const { return m_instance; }
    void clear();

private:
    Services m_services;
    QPointer<frmProducts> m_instance;
    QPointer<frmProducts> m_cleared; // waiting for its deferred deletion
};
