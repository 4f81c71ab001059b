// Renders the program's SVG icon to square PNGs: render_icon <svg> <out dir> <size>...
// Output files are named snipdock-<size>.png. Rendering each size from the vector
// source (rather than scaling one bitmap) keeps the small sizes sharp.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() < 4) {
        err << "usage: render_icon <svg> <out dir> <size>...\n";
        return 2;
    }
    const QString& svg = args.at(1);
    const QDir outDir(args.at(2));
    if (!outDir.exists() && !QDir().mkpath(outDir.path())) {
        err << "cannot create " << outDir.path() << "\n";
        return 1;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size <= 0) {
            err << "not a size: " << args.at(i) << "\n";
            return 2;
        }
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            err << "cannot render " << svg << ": " << reader.errorString() << "\n";
            return 1;
        }
        const QString out = outDir.filePath(QStringLiteral("snipdock-%1.png").arg(size));
        if (!image.convertToFormat(QImage::Format_ARGB32).save(out, "PNG")) {
            err << "cannot write " << out << "\n";
            return 1;
        }
    }
    return 0;
}
