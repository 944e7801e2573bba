#include "ExceptionReport.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {

void ShowException(QWidget* owner, const QString& text)
{
    QMessageBox::critical(owner, QApplication::applicationDisplayName(), text);
}

} // namespace

void RunReportingErrors(QWidget* owner, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(owner, QString::fromStdString(error.what()));
    } catch (...) {
        ShowException(owner, QStringLiteral("Unknown error"));
    }
}
