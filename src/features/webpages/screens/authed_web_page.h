#pragma once
// A page of the platform's web site shown inside the program, already signed in: the session cookie
// goes into the web view's (in-memory) cookie store before the view exists. Optionally a style
// sheet is added after every load, and the site's links back to the dashboard, to sign-in or to
// its root return to a screen of the program instead.
#include "core/state/load_state.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class LinearProgress;
class AppBar;
class QAbstractButton;
class StateView;

namespace web {
class View;
}

class AuthedWebPage : public QWidget {
    Q_OBJECT
public:
    AuthedWebPage(QString url, QString title, std::optional<QString> exitPath, std::optional<QString> injectCss,
                  QWidget *parent = nullptr);

    bool isReady() const { return m_isReady; }
    double progress() const { return m_progress; }
    // Null until the cookie step is done, and when the web-view module is missing.
    web::View *view() const;

    // The site's addresses that mean "leave the page": path exactly "/dashboard", "/login" or "/".
    static bool isExitUrl(const std::optional<QUrl> &address);
    // The script that adds `css` to the page's head, the style sheet as a JSON string literal.
    static QString injectionScript(const QString &css);

private:
    void prepareCookie();
    void becomeReady();
    void exit();
    void reloadPage();
    void retranslate();
    void showCrash();

    const QString m_url;
    const QString m_title;
    const std::optional<QString> m_exitPath;
    const std::optional<QString> m_injectCss;
    bool m_isReady = false;
    bool m_crashed = false;
    double m_progress = 0;
    // The cookie step (the ring), then the view with its own progress bar; a missing web module
    // or a crashed page is its error.
    LoadState m_page;

    AppBar *m_header;
    QAbstractButton *m_reload;
    LinearProgress *m_progressBar;
    StateView *m_body;
    QWidget *m_content;
    web::View *m_view = nullptr;
    QPointer<QWidget> m_viewWidget;
};
