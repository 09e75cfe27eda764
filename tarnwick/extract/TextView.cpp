/*
 * Decodes at most the first 4 MiB of a file, replaces control characters with dots and shows the
 * result in a non-modal window.
 */
#include "tarnwick/extract/TextView.h"

#include "tarnwick/extract/ExtractTexts.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Enough for any script or text; a large binary shows its start.
constexpr qint64 shownBytes = 4 << 20;

QString printable(const QByteArray &bytes)
{
    // Bytes that are not valid UTF-8, including a character cut by the read limit, become
    // replacement characters instead of failing.
    QString text = QString::fromUtf8(bytes);
    // A carriage return is replaced too: the bytes 41 0D 0A show as "A." and a line break.
    for (QChar &c : text) {
        if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c.unicode() == 0x7f)
            c = u'.';
    }
    return text;
}

} // namespace

QWidget *showAsText(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = in.read(shownBytes);
    // Without an active window the parent is null, and closing is what frees the dialog.
    auto *window = new QDialog(QApplication::activeWindow());
    window->setObjectName(QStringLiteral("TextView"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(ExtractText::textViewTitle().arg(QFileInfo(file).fileName()));
    auto *edit = new QPlainTextEdit(window);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setPlainText(printable(bytes));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    // With 1024 by 560 available, the window becomes 800 by 560.
    const QSize available = window->screen()->availableSize();
    window->resize(std::min(800, available.width()), std::min(600, available.height()));
    window->show();
    return window;
}
