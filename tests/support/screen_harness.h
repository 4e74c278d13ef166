/*
 * The constructor makes overlays instant, publishes its registry as the global one and places in
 * it a router that sees a signed-in student. A test then gives a screen to host(), reads its parts
 * with find() and notice(), and presses buttons with click().
 */
#pragma once
// Shared set-up of screen tests: a router in the provider registry, a window that hosts
// the screen under test, and instant sheets.
#include "app/app_pages.h"
#include "core/config/app_config.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/services/api_service.h"
#include "core/state/provider_registry.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snackbar.h"
#include "support/wait_until.h"

#include <QAbstractButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class PracticeHarness {
public:
    PracticeHarness()
    {
        ModalOverlay::setAnimationDuration(0, 0);
        ProviderRegistry::setGlobal(&registry);
        router = std::make_unique<Router>(
            app_pages::routeTable(),
            [] {
                return SessionView{true, Role::student};
            },
            AppRouter::kInitialLocation);
        router->go(QStringLiteral("/dashboard"));
        registry.place<Router>(router.get());
        window.resize(900, 760);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }
    // Runs before the members go, so the global pointer never names a dead registry. The window
    // and its screens are then destroyed first, the router next and the registry last.
    ~PracticeHarness() { ProviderRegistry::setGlobal(nullptr); }

    // Shows `screen` in the window, which owns it from then on.
    template<typename Screen>
    Screen *host(Screen *screen)
    {
        window.layout()->addWidget(screen);
        window.show();
        return screen;
    }

    template<typename T = QWidget>
    T *find(const char *name) const
    {
        return window.findChild<T *>(QString::fromLatin1(name));
    }

    QString notice() const
    {
        // current() takes a non-const widget, hence the cast in this const method.
        Snackbar *s = Snackbar::current(const_cast<QWidget *>(&window));
        return s ? s->text() : QString();
    }

    ProviderRegistry registry;
    std::unique_ptr<Router> router;
    QWidget window;
};

inline void click(QAbstractButton *button)
{
    // A failed assertion returns from click() only; the calling test runs on.
    ASSERT_NE(button, nullptr);
    button->click();
}
