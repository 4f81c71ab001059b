// A text field of another program, for the compositor tests: a window titled by the first argument
// whose text is written to the file named by the second at every change.

#include <QApplication>
#include <QLineEdit>
#include <QSaveFile>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    QLineEdit field;
    field.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    const QString path = QString::fromLocal8Bit(argv[2]);
    QObject::connect(&field, &QLineEdit::textChanged, &field, [path](const QString& text) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.toUtf8());
            file.commit();
        }
    });
    field.setText(QStringLiteral("Order: "));
    field.resize(400, 60);
    field.show();
    return QApplication::exec();
}
