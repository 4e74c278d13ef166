/*
 * Registers the embedded font files with Qt's font database on demand and answers text questions
 * that depend on the fonts. Every load request ends in ensure(), which tries a face once and keeps
 * the outcome in g_state, so the loading functions may overlap and be repeated cheaply.
 * familiesFor() only names families and registers nothing; the faces behind an Urdu or Persian
 * name come from ensureLanguage().
 */
#include "core/theme/app_fonts.h"

#include "core/logging/log_categories.h"

#include <QByteArray>
#include <QChar>
#include <QFontDatabase>
#include <QResource>
#include <QString>

#include <array>
#include <initializer_list>

namespace AppFonts {

namespace {
// Indexed by the numeric value of Face, so the order here must follow that enum; a misplaced entry
// would register the wrong file without an error.
constexpr std::array<const char *, 15> kFiles = {
    ":/fonts/Inter-Regular.ttf",
    ":/fonts/Inter-Medium.ttf",
    ":/fonts/Inter-SemiBold.ttf",
    ":/fonts/Inter-Bold.ttf",
    ":/fonts/material-icons.ttf",
    ":/fonts/material-icons-outlined.ttf",
    ":/fonts/material-icons-round.ttf",
    ":/fonts/noto-nastaliq-urdu-arabic-400-normal.ttf",
    ":/fonts/noto-nastaliq-urdu-arabic-500-normal.ttf",
    ":/fonts/noto-nastaliq-urdu-arabic-600-normal.ttf",
    ":/fonts/noto-nastaliq-urdu-arabic-700-normal.ttf",
    ":/fonts/Vazirmatn-UI-NL-Regular.ttf",
    ":/fonts/Vazirmatn-UI-NL-Medium.ttf",
    ":/fonts/Vazirmatn-UI-NL-SemiBold.ttf",
    ":/fonts/Vazirmatn-UI-NL-Bold.ttf",
};
// 0: not tried yet, 1: registered, -1: failed.
std::array<int, kFiles.size()> g_state{};

// ensure(f) stands left of && so that a failure does not skip the faces after it: if the first of
// four fails, the other three are still registered and the result is false.
bool ensureAll(std::initializer_list<Face> faces)
{
    bool ok = true;
    for (Face f : faces)
        ok = ensure(f) && ok;
    return ok;
}
} // namespace

bool ensure(Face face)
{
    const auto i = std::size_t(face);
    if (g_state[i] == 0) {
        const QString file = QString::fromLatin1(kFiles[i]);
        // The faces are embedded uncompressed: handing the font database the mapped bytes keeps it
        // from reading a private copy of each file into memory.
        const QResource resource(file);
        // addApplicationFont also returns -1 on failure, so ids from 0 up count as success.
        int id = -1;
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            id = QFontDatabase::addApplicationFontFromData(
                QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
        else
            id = QFontDatabase::addApplicationFont(file);
        // A failure is stored too, so a bad file is tried and logged once and later calls just
        // return false.
        g_state[i] = id >= 0 ? 1 : -1;
        if (g_state[i] < 0)
            qCWarning(lcTheme, "[theme] Font not loaded: %s", kFiles[i]);
    }
    return g_state[i] > 0;
}

// Two separate variables, so the bold face is tried even when the regular one fails.
bool loadFirstFrame()
{
    const bool regular = ensure(Face::InterRegular);
    const bool bold = ensure(Face::InterBold);
    return regular && bold;
}

bool load()
{
    return ensureAll({Face::InterRegular, Face::InterMedium, Face::InterSemiBold, Face::InterBold, Face::IconsFilled,
                      Face::IconsOutlined, Face::IconsRound});
}

// Inter comes last as the fallback for glyphs the script font lacks. Codes are compared whole:
// "ur-PK" would get Inter alone.
QStringList familiesFor(QStringView languageCode)
{
    const QString inter = QString::fromLatin1(interFamily);
    if (languageCode == u"ur")
        return {QString::fromLatin1(nastaliqFamily), inter};
    if (languageCode == u"fa")
        return {QString::fromLatin1(vazirmatnFamily), inter};
    return {inter};
}

bool ensureLanguage(QStringView languageCode)
{
    if (languageCode == u"ur")
        return ensureAll({Face::NastaliqRegular, Face::NastaliqMedium, Face::NastaliqSemiBold, Face::NastaliqBold});
    if (languageCode == u"fa")
        return ensureAll({Face::VazirmatnRegular, Face::VazirmatnMedium, Face::VazirmatnSemiBold, Face::VazirmatnBold});
    return true;
}

InkOverhang inkOverhang(QStringView family)
{
    // Measured on the interface's Urdu texts: up to 0.36 em past the start, 0.2 em past the end and below.
    if (family == QLatin1String(nastaliqFamily))
        return {.sideways = 0.4, .below = 0.22};
    return {};
}

// One matching character is enough; empty text gives false.
bool hasJoiningScript(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Adlam, for one, lies above U+FFFF: U+1E900 is stored as D83A DD00, and neither half
        // alone has that script. An unpaired surrogate is looked up as it is.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::script(c)) {
        case QChar::Script_Arabic:
        case QChar::Script_Syriac:
        case QChar::Script_Nko:
        case QChar::Script_Mongolian:
        case QChar::Script_Mandaic:
        case QChar::Script_Manichaean:
        case QChar::Script_PsalterPahlavi:
        case QChar::Script_Adlam:
        case QChar::Script_HanifiRohingya:
        case QChar::Script_Sogdian:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace AppFonts
