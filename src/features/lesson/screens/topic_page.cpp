/*
 * Builds the complete HTML document in which a lesson is shown, as one string. buildHtmlDocument()
 * escapes the plain-text fields, picks one HTML fragment for each tab, and joins them with style
 * sheets, translated labels and scripts in an order the browser depends on: later styles override
 * earlier ones, and settings come before the library that reads them. Colours are read from the
 * current theme during the build, so a change of theme or language shows only in a newly built
 * document.
 */
#include "features/lesson/screens/topic_page.h"

#include "core/theme/app_theme.h"

#include <QHash>
#include <QList>

using namespace Qt::StringLiterals;

namespace topic_page {

namespace {

// The lesson libraries, at the versions the lesson content is written for. The web-view module
// serves these addresses from the program's bundle; nothing is fetched from the network.
constexpr auto kBootstrapCss = "https://cdn.jsdelivr.net/npm/bootstrap@5.3.0/dist/css/bootstrap.min.css";
constexpr auto kFontAwesomeCss = "https://cdn.jsdelivr.net/npm/@fortawesome/fontawesome-free@6.4.0/css/all.min.css";
// The ampersand is already written as &amp; because styleSheet() puts the address into the
// attribute without escaping it.
constexpr auto kInterCss = "https://fonts.googleapis.com/css2?family=Inter:wght@300;400;500;600;700&amp;display=swap";
constexpr auto kJsxGraphCss = "https://cdn.jsdelivr.net/npm/jsxgraph@1.8.0/distrib/jsxgraph.css";
constexpr auto kBootstrapJs = "https://cdn.jsdelivr.net/npm/bootstrap@5.3.0/dist/js/bootstrap.bundle.min.js";
constexpr auto kMathJaxJs = "https://cdn.jsdelivr.net/npm/mathjax@3.2.2/es5/tex-svg.js";
constexpr auto kJsxGraphJs = "https://cdn.jsdelivr.net/npm/jsxgraph@1.8.0/distrib/jsxgraphcore.js";
constexpr auto kThreeJs = "https://cdn.jsdelivr.net/npm/three@0.128.0/build/three.min.js";
constexpr auto kChartJs = "https://cdn.jsdelivr.net/npm/chart.js@4.4.1/dist/chart.umd.js";
constexpr auto kBabylonJs = "https://cdn.jsdelivr.net/npm/babylonjs@6.49.0/babylon.js";
constexpr auto kCytoscapeJs = "https://cdn.jsdelivr.net/npm/cytoscape@3.28.1/dist/cytoscape.min.js";

// The page chrome around the lesson blocks; its colours come from the theme's lesson colours.
constexpr auto kStyle = R"(<style>
body { font-family: 'Inter', sans-serif; background-color: %1; padding: 0; margin: 0; }
.header { background: linear-gradient(135deg, %2 0%, %3 100%); color: %4; padding: 12px 16px; border-radius: 0; }
.topic-title { font-size: 14px; font-weight: 600; margin: 0 0 8px 0; color: %4; }
.topic-meta { display: flex; flex-direction: row; align-items: center; gap: 8px; flex-wrap: nowrap; }
.meta-item { background: %5; padding: 4px 10px; border-radius: 4px; font-size: 12px; color: %4; white-space: nowrap; }
.tab-navigation { display: flex; background: %1; border-bottom: 2px solid %6; padding: 0 8px; overflow-x: auto; -webkit-overflow-scrolling: touch; }
.tab-navigation::-webkit-scrollbar { display: none; }
.tab-button { padding: 12px 16px; border: none; background: none; cursor: pointer; font-weight: 500; font-size: 13px; color: %7; border-bottom: 3px solid transparent; transition: all 0.3s; white-space: nowrap; flex-shrink: 0; }
.tab-button.active { color: %8; border-bottom-color: %8; }
.tab-content { padding: 16px; background-color: %1; }
.tab-pane { display: none; }
.tab-pane.active { display: block; }
.card { background-color: %1 !important; }
.container, .row, .col-12 { background-color: transparent !important; }
.alert-info { background-color: %9 !important; border-color: %10 !important; }
</style>
)";

// The ten arguments fill %1 to %10 by position, so a new colour must be added in the same place in
// both lists. They go into a single arg() call, which replaces all markers in one pass. In kStyle
// a literal percent sign must not be followed by a digit, or it would be read as a marker; "0%,"
// and "100%)" are fine.
QString pageStyle()
{
    const NamedColors &c = AppTheme::current().colors;
    using ThemeColors::css;
    return QString::fromUtf8(kStyle).arg(css(c.lessonPage), css(c.lessonHeaderStart), css(c.lessonHeaderEnd),
                                         css(c.lessonOnHeader), ThemeColors::cssRgba(c.lessonMeta),
                                         css(c.lessonTabBorder), css(c.lessonTabText), css(c.lessonTabActive),
                                         css(c.lessonInfo), css(c.lessonInfoBorder));
}

// The dark theme's lesson: the text in the page's light colours on its dark background, and the
// figures (pictures, plots, drawn boards, tables) on a light panel, since they are drawn for white.
// Formulas follow the text's colour and stay on the dark page.
constexpr auto kDarkStyle = R"(<style>
body, .tab-navigation, .tab-content, .card { background-color: %1 !important; color: %2 !important; }
.tab-content p, .tab-content li, .tab-content h1, .tab-content h2, .tab-content h3, .tab-content h4,
.tab-content h5, .tab-content h6, .tab-content span, .tab-content strong, .tab-content em, .tab-content b,
.tab-content label, .tab-content .card-body, .tab-content .card-title, .tab-content .card-text,
.tab-content div { color: %2 !important; }
.tab-content a { color: %3 !important; }
.tab-button { color: %4; }
.tab-button.active { color: %3; border-bottom-color: %3; }
.tab-navigation { border-bottom-color: %5; }
.alert, .alert-info { background-color: %6 !important; border-color: %5 !important; color: %2 !important; }
.tab-content img, .tab-content canvas, .tab-content figure, .tab-content .jxgbox, .tab-content table,
.tab-content svg:not(mjx-container svg) { background-color: %7 !important; border-radius: 8px; }
.tab-content figure, .tab-content table, .tab-content .jxgbox { padding: 8px; }
.tab-content figure *, .tab-content table *, .tab-content .jxgbox * { color: %8 !important; }
</style>
)";

// Meant to follow pageStyle() in the document. Some rules, such as the colour of .tab-button,
// carry no !important and win only by coming later. Order also counts inside the sheet:
// ".tab-content figure *" is as specific as ".tab-content p", so the figure rules must stay last
// for text in a figure to get the dark-on-light colour.
QString darkStyle()
{
    const ThemeTokens &t = AppTheme::current();
    using ThemeColors::css;
    // Filled by position as in pageStyle(): %1 is the page background and %2 its text, while %7
    // and %8 are the panel and text colours of the figures.
    return QString::fromUtf8(kDarkStyle)
        .arg(css(t.palette.background), css(t.palette.onSurface), css(t.colors.brandForeground),
             css(t.palette.mutedText), css(t.divider), css(t.palette.surface), css(t.colors.lessonFigurePanel),
             css(t.colors.lessonFigureText));
}

// MathJax reads window.MathJax when it starts, so this must stand before its script. In the raw
// string the doubled backslashes reach JavaScript unchanged and mean \( and \) there. Single
// dollar signs delimit formulas as well, so a sentence with two prices, like "$5 or $6", would
// have the text between the signs set as a formula.
constexpr auto kMathJaxConfig = R"(<script>
window.MathJax = {
  tex: { inlineMath: [['\\(', '\\)'], ['$', '$']] },
  svg: { fontCache: 'global' }
};
</script>
)";

// A button's data-tab is the id of the pane it opens; buildHtmlDocument() writes both. Each click
// clears "active" from all buttons and panes before setting it on one pair, which keeps a single
// pane visible. The listeners are attached once, after parsing, so buttons added later would not
// respond.
constexpr auto kTabScript = R"(<script>
document.addEventListener('DOMContentLoaded', function () {
  var buttons = document.querySelectorAll('.tab-button');
  buttons.forEach(function (button) {
    button.addEventListener('click', function () {
      var tab = button.getAttribute('data-tab');
      document.querySelectorAll('.tab-button').forEach(function (b) { b.classList.remove('active'); });
      document.querySelectorAll('.tab-pane').forEach(function (p) { p.classList.remove('active'); });
      button.classList.add('active');
      var pane = document.getElementById(tab);
      if (pane) pane.classList.add('active');
    });
  });
  console.log('Topic viewer loaded successfully');
});
</script>
)";

// The address goes in as it stands, so it must be ASCII and already escaped for a double-quoted
// attribute.
QString styleSheet(const char *href)
{
    return QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">\n").arg(QLatin1String(href));
}
// Without async or defer the browser runs these scripts one after another in document order, so a
// later script can use what an earlier one defines.
QString script(const char *src) { return QStringLiteral("<script src=\"%1\"></script>\n").arg(QLatin1String(src)); }

} // namespace

// Compares the whole code, so "ru" matches but "ru-RU" falls through to English, as does any other
// unlisted code. The strings are matched to the fields of Labels by position, so each row must
// keep the same order.
Labels translations(QStringView languageCode)
{
    if (languageCode == u"ru"_s)
        return {u"Класс"_s, u"Уровень"_s, u"Объяснение"_s, u"Примеры"_s, u"Частые ошибки"_s, u"Контент недоступен."_s};
    if (languageCode == u"ky"_s)
        return {u"Класс"_s, u"Деңгээл"_s, u"Түшүндүрмө"_s, u"Мисалдар"_s, u"Жалпы каталар"_s, u"Контент жок."_s};
    if (languageCode == u"ur"_s)
        return {u"جماعت"_s, u"سطح"_s, u"وضاحت"_s, u"مثالیں"_s, u"عام غلطیاں"_s, u"کوئی مواد دستیاب نہیں۔"_s};
    if (languageCode == u"fa"_s)
        return {u"پایه"_s, u"سطح"_s, u"توضیح"_s, u"مثال\u200Cها"_s, u"اشتباهات رایج"_s, u"محتوایی موجود نیست."_s};
    return {u"Grade"_s, u"Level"_s, u"Explanation"_s, u"Examples"_s, u"Common Mistakes"_s, u"No content available."_s};
}

// Replaces <, >, & and the double quote: "a<b" becomes "a&lt;b". The apostrophe is left alone, so
// attributes filled with this text must use double quotes.
QString escapeHtml(QStringView text) { return text.toString().toHtmlEscaped(); }

// Title, category, grade, difficulty, language code and origin are escaped; the HTML of the blocks
// is inserted unchanged, because it is markup by contract.
QString buildHtmlDocument(const Content &content, QStringView languageCode, QStringView serverOrigin)
{
    const QString title = escapeHtml(content.title);
    const QString category = escapeHtml(content.category);
    const QString grade = escapeHtml(content.grade);
    const QString difficulty = escapeHtml(content.difficulty);

    // Type to fragment, in the order received; a later block of the same type replaces an earlier one.
    QHash<QString, QString> fragments;
    // Blocks of a type other than the three below enter the table but are never written to the
    // page.
    for (const Block &block : content.blocks)
        fragments.insert(block.type, block.html);
    const QString explanationKey = QStringLiteral("explanation");
    const QString examplesKey = QStringLiteral("examples");
    const QString mistakesKey = QStringLiteral("common_misconceptions");
    // The same flag decides the button and the pane further down, so neither appears without the
    // other.
    const bool hasExamples = fragments.contains(examplesKey);
    const bool hasMistakes = fragments.contains(mistakesKey);
    const Labels labels = translations(languageCode);

    QString html;
    // Only a hint that saves reallocations: three blocks reserve 8192 + 3 * 2048 = 14336
    // characters, and longer lessons still grow the string.
    html.reserve(8192 + content.blocks.size() * 2048);
    html += u"<!DOCTYPE html>\n<html lang=\""_s + escapeHtml(languageCode) + u"\">\n<head>\n"_s;
    html += u"<meta charset=\"UTF-8\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"_s;
    html += u"<title>"_s + title + u" - Velmora</title>\n"_s;
    // Must come before the first relative address, since it sets where "css/..." and "js/..."
    // below and relative pictures in the lesson lead. The slash is added here, so the origin is
    // expected without one. The absolute library addresses are not affected.
    html += u"<base href=\""_s + escapeHtml(serverOrigin) + u"/\">\n"_s;
    html += styleSheet(kBootstrapCss) + styleSheet(kFontAwesomeCss) + styleSheet(kInterCss) + styleSheet(kJsxGraphCss);
    html
        += u"<link rel=\"stylesheet\" href=\"css/topic-viewer.css\">\n<link rel=\"stylesheet\" href=\"css/voltaria.css\">\n"_s;
    // Placed after the linked sheets so that its rules win over library rules of equal weight, for
    // example on the body's background.
    html += pageStyle();
    if (AppTheme::isDark())
        html += darkStyle();
    html += u"</head>\n<body>\n"_s;

    html += u"<div class=\"header\">\n<h1 class=\"topic-title\">"_s + title + u"</h1>\n<div class=\"topic-meta\">\n"_s;
    html += u"<div class=\"meta-item\"><i class=\"fas fa-layer-group\"></i> "_s + category + u"</div>\n"_s;
    html += u"<div class=\"meta-item\"><i class=\"fas fa-graduation-cap\"></i> "_s + labels.grade + u' ' + grade
        + u"</div>\n"_s;
    html += u"<div class=\"meta-item\"><i class=\"fas fa-signal\"></i> "_s + labels.level + u' ' + difficulty
        + u"</div>\n"_s;
    html += u"</div>\n</div>\n"_s;

    html += u"<nav class=\"tab-navigation\">\n"_s;
    // The explanation tab exists even when the lesson has no such block. It and its pane start
    // with the class "active", so one tab is open before the script runs.
    html += u"<button class=\"tab-button active\" data-tab=\"explanation\">"_s + labels.explanation + u"</button>\n"_s;
    if (hasExamples)
        html += u"<button class=\"tab-button\" data-tab=\"examples\">"_s + labels.examples + u"</button>\n"_s;
    if (hasMistakes)
        html += u"<button class=\"tab-button\" data-tab=\"common_misconceptions\">"_s + labels.mistakes
            + u"</button>\n"_s;
    html += u"</nav>\n"_s;

    html += u"<div class=\"tab-content\">\n<div class=\"tab-pane active\" id=\"explanation\">\n"_s;
    // Tests for the block and not for its text: an explanation block with empty HTML gives an
    // empty pane, and only a missing one gives the "no content" line.
    if (fragments.contains(explanationKey))
        html += fragments.value(explanationKey);
    else
        html += u"<p>"_s + labels.noContent + u"</p>"_s;
    html += u"\n</div>\n"_s;
    if (hasExamples)
        html += u"<div class=\"tab-pane\" id=\"examples\">\n"_s + fragments.value(examplesKey) + u"\n</div>\n"_s;
    if (hasMistakes)
        html += u"<div class=\"tab-pane\" id=\"common_misconceptions\">\n"_s + fragments.value(mistakesKey)
            + u"\n</div>\n"_s;
    html += u"</div>\n"_s;

    html += script(kBootstrapJs);
    html += QString::fromUtf8(kMathJaxConfig);
    // Loaded with async, so it does not hold up the scripts after it and may run before or after
    // them; the settings above are inline and therefore already set.
    html += QStringLiteral("<script id=\"MathJax-script\" async src=\"%1\"></script>\n").arg(QLatin1String(kMathJaxJs));
    html += script(kJsxGraphJs) + script(kThreeJs) + script(kChartJs) + script(kBabylonJs) + script(kCytoscapeJs);
    // These resolve against the base address and come after the libraries, so all of those except
    // the async MathJax have had their turn when these run.
    html
        += u"<script src=\"js/voltaria-components.js\"></script>\n<script src=\"js/voltaria-main.js\"></script>\n<script src=\"js/object-loader.js\"></script>\n"_s;
    // Still inside the body, so the listener is registered before the browser reports the document
    // as parsed.
    html += QString::fromUtf8(kTabScript);
    html += u"</body>\n</html>\n"_s;
    return html;
}

} // namespace topic_page
