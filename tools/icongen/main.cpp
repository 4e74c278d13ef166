// The application icon's raster files, all from packaging/icons/app.velmora.Velmora.svg:
//   velmora_icongen render <icon.svg> <icons dir> <id>
//       hicolor PNGs (<icons dir>/hicolor/<n>x<n>/apps/<id>.png), committed beside the SVG; run it
//       again after changing the SVG (scripts/render_icons.sh)
//   velmora_icongen ico <icons dir> <id> <out.ico>
//       the Windows icon, at build time, from those PNGs (PNG entries, read by Windows Vista and later)
//   velmora_icongen check <icon.svg> <icons dir> <id> <file.ico>
//       fails when a committed PNG no longer matches the SVG or the .ico lacks a size or is malformed
// render and check need Qt SVG (VELMORA_ICONGEN_SVG); ico needs only Qt GUI. Runs without a display.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#ifdef VELMORA_ICONGEN_SVG
#include <QSvgRenderer>
#endif

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 128, 256}; // an .ico entry ends at 256

QString pngPath(const QString &dir, const QString &id, int size)
{
    return QDir(dir).filePath(QStringLiteral("hicolor/%1x%1/apps/%2.png").arg(size).arg(id));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "icongen: %s\n", qPrintable(message));
    return 1;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put16(QByteArray &out, quint16 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 2);
}
void put32(QByteArray &out, quint32 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&v), 4);
}

// ICONDIR, one ICONDIRENTRY per image, then the PNG streams.
QByteArray makeIco(const QList<QPair<int, QByteArray>> &images)
{
    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // type: icon
    put16(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const auto &[size, data] : images) {
        out.append(char(size >= 256 ? 0 : size)); // width, 0 meaning 256
        out.append(char(size >= 256 ? 0 : size)); // height
        out.append(char(0)); // no palette
        out.append(char(0)); // reserved
        put16(out, 1); // colour planes
        put16(out, 32); // bits per pixel
        put32(out, quint32(data.size()));
        put32(out, offset);
        offset += quint32(data.size());
    }
    for (const auto &image : images)
        out.append(image.second);
    return out;
}

// The sizes of a well-formed .ico's entries, each decoded; empty with `error` set otherwise.
QList<int> readIco(const QByteArray &ico, QString *error)
{
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(ico.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(ico.constData() + at); };
    if (ico.size() < 6 || u16(0) != 0 || u16(2) != 1) {
        *error = QStringLiteral("not an icon file");
        return {};
    }
    const int count = u16(4);
    if (ico.size() < 6 + 16 * count) {
        *error = QStringLiteral("truncated directory");
        return {};
    }
    QList<int> sizes;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int w = quint8(ico[entry]) ? quint8(ico[entry]) : 256;
        const quint32 length = u32(entry + 8);
        const quint32 offset = u32(entry + 12);
        if (quint64(offset) + length > quint64(ico.size())) {
            *error = QStringLiteral("entry %1 points past the end").arg(i);
            return {};
        }
        const QImage image = QImage::fromData(ico.mid(offset, length), "PNG");
        if (image.isNull() || image.width() != w || image.height() != w) {
            *error = QStringLiteral("entry %1 (%2 px) does not decode to its size").arg(i).arg(w);
            return {};
        }
        sizes << w;
    }
    return sizes;
}

int ico(const QString &dir, const QString &id, const QString &out)
{
    QList<QPair<int, QByteArray>> images;
    for (int size : kIcoSizes) {
        const QByteArray data = readFile(pngPath(dir, id, size));
        if (data.isEmpty())
            return fail(QStringLiteral("missing %1").arg(pngPath(dir, id, size)));
        images.append({size, data});
    }
    return write(out, makeIco(images)) ? 0 : fail(QStringLiteral("cannot write %1").arg(out));
}

#ifdef VELMORA_ICONGEN_SVG
QImage render(QSvgRenderer &svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, size, size));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

int renderAll(const QString &svgPath, const QString &dir, const QString &id)
{
    QSvgRenderer svg(svgPath);
    if (!svg.isValid())
        return fail(QStringLiteral("%1 is not a readable SVG").arg(svgPath));
    for (int size : kPngSizes) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        render(svg, size).save(&buffer, "PNG", 9);
        if (!write(pngPath(dir, id, size), bytes))
            return fail(QStringLiteral("cannot write %1").arg(pngPath(dir, id, size)));
    }
    return 0;
}

int check(const QString &svgPath, const QString &dir, const QString &id, const QString &icoPath)
{
    QSvgRenderer svg(svgPath);
    if (!svg.isValid())
        return fail(QStringLiteral("%1 is not a readable SVG").arg(svgPath));
    int problems = 0;
    for (int size : kPngSizes) {
        const QImage committed = QImage(pngPath(dir, id, size)).convertToFormat(QImage::Format_ARGB32);
        if (committed.size() != QSize(size, size)) {
            fail(QStringLiteral("%1 is missing or not %2 px").arg(pngPath(dir, id, size)).arg(size));
            ++problems;
            continue;
        }
        // A different renderer version may move an edge pixel by a step or two; a changed drawing
        // moves many pixels by much more.
        const QImage fresh = render(svg, size);
        int off = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb a = committed.pixel(x, y), b = fresh.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                off += d > 24 ? 1 : 0;
            }
        if (off > size * size / 100) {
            fail(QStringLiteral("%1 differs from the SVG in %2 pixels: run scripts/render_icons.sh")
                     .arg(pngPath(dir, id, size))
                     .arg(off));
            ++problems;
        }
    }
    QString error;
    const QList<int> sizes = readIco(readFile(icoPath), &error);
    for (int size : kIcoSizes)
        if (error.isEmpty() && !sizes.contains(size))
            error = QStringLiteral("no %1 px entry").arg(size);
    if (!error.isEmpty()) {
        fail(QStringLiteral("%1: %2").arg(icoPath, error));
        ++problems;
    }
    if (problems == 0)
        std::printf("icon files match the SVG; %s holds %lld sizes\n", qPrintable(icoPath), qlonglong(sizes.size()));
    return problems == 0 ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString mode = a.value(1);
    if (mode == QLatin1String("ico") && a.size() == 5)
        return ico(a[2], a[3], a[4]);
#ifdef VELMORA_ICONGEN_SVG
    if (mode == QLatin1String("render") && a.size() == 5)
        return renderAll(a[2], a[3], a[4]);
    if (mode == QLatin1String("check") && a.size() == 6)
        return check(a[2], a[3], a[4], a[5]);
#endif
    std::fprintf(stderr,
                 "usage: velmora_icongen render <icon.svg> <icons dir> <id>\n"
                 "       velmora_icongen ico <icons dir> <id> <out.ico>\n"
                 "       velmora_icongen check <icon.svg> <icons dir> <id> <file.ico>\n");
    return 2;
}
