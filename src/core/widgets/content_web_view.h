#pragma once
// The web view that shows one HTML text against a base address. The WebEngine view itself comes
// from the web-view module (web_module.h), loaded when the first ContentWebView is made.
//
// Giving it the same text again loads nothing; a different text is loaded into the same view.
// Progress is reported as 0..1 and every finished load as onLoaded(). A render process that dies
// leaves a message with "Reload" in place of a blank area. Without the web-view module the view is
// that module's error, and each text given reports its end of loading at once (an owner waiting for
// one would wait for ever). Ctrl+plus, Ctrl+minus and Ctrl+0 zoom.
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class ErrorState;
class QStackedLayout;

namespace web {
class View;
}

class ContentWebView : public QWidget {
    Q_OBJECT
public:
    ContentWebView(QString html, QString baseUrl, std::function<void(double)> onProgress,
                   std::function<void()> onLoaded, QWidget *parent = nullptr);

    // The owner's new text: loaded only when it differs from the previous one.
    void setHtml(const QString &html);
    QString html() const { return m_html; }
    QString baseUrl() const { return m_baseUrl; }

    // Loads the module and starts a page for a view about to be made for `baseUrl`, so that its render
    // process starts while the caller still waits for the page's text.
    static void prepare(const QString &baseUrl);

    // Null when the module could not be loaded, or once the view is gone.
    web::View *view() const;
    // Loads the current text again (the crash message's "Reload").
    void reloadPage();

    static constexpr qreal kMinZoom = 0.5;
    static constexpr qreal kMaxZoom = 3.0;
    void zoomBy(int steps); // one step is 10 %
    void resetZoom();

private:
    void showCrashMessage();
    // There is no view to load a text (the module is missing): the load is over as it starts.
    void reportNoPage();
    void retranslate();

    QString m_html;
    QString m_baseUrl;
    std::function<void(double)> m_onProgress;
    std::function<void()> m_onLoaded;
    QStackedLayout *m_stack;
    web::View *m_view = nullptr;
    QPointer<QWidget> m_viewWidget;
    ErrorState *m_message;
};
