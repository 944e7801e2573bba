/*
 * Converts between a memo's text and a list of strings, one for each line.
 */
#include "PlainTextLines.h"

#include <QStringList>

std::vector<std::string> PlainTextLines(const QPlainTextEdit& memo)
{
    QString text = memo.toPlainText();
    std::vector<std::string> lines;
    if (text.isEmpty())
        return lines;
    // Only one break goes: "a\n\n" still gives "a" and an empty line.
    if (text.endsWith('\n'))
        text.chop(1);
    for (const QString& line : text.split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

void SetPlainTextLines(QPlainTextEdit& memo, const std::vector<std::string>& lines)
{
    QStringList text;
    for (const std::string& line : lines)
        text.append(QString::fromStdString(line));
    memo.setPlainText(text.join('\n'));
}
