#pragma once

#include <QObject>
#include <functional>
#include <vector>

// The app's test classes register themselves here; main() runs each in turn.
inline std::vector<std::function<QObject*()>>& testRegistry() {
    static std::vector<std::function<QObject*()>> registry;
    return registry;
}

#define FERROW_REGISTER_TEST(Class)                                                                                    \
    static const bool registered_##Class = (testRegistry().push_back([] { return new Class; }), true);
