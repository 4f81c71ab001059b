// A text field of another program, for the compositor tests: a window titled by the first argument
// whose text is written to the file named by the second at every change, and its caret position
// (in UTF-16 units) to that name with ".caret" added.

#include <QApplication>
#include <QLineEdit>
#include <QSaveFile>

namespace {

void save(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QLineEdit field;
    field.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    const QString path = QString::fromLocal8Bit(argv[2]);
    QObject::connect(&field, &QLineEdit::textChanged, &field,
                     [path](const QString& text) { save(path, text.toUtf8()); });
    QObject::connect(&field, &QLineEdit::cursorPositionChanged, &field,
                     [path](int, int now) { save(path + QStringLiteral(".caret"), QByteArray::number(now)); });
    field.setText(QStringLiteral("Order: "));
    field.resize(400, 60);
    field.show();
    return QApplication::exec();
}
