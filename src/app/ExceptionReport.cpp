#include "ExceptionReport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <exception>

bool RunReportingErrors(const ErrorReporter& report, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        report(CurrentErrorText());
        return false;
    }
}

std::string CurrentErrorText()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "Unknown error";
    }
}

void ShowErrorBox(QWidget* owner, const std::string& text, int timeoutMs)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    QString::fromStdString(text), QMessageBox::Ok, owner);
    if (timeoutMs > 0)
        QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &box, &QMessageBox::close);
    box.exec();
}
