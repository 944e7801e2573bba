#include "ExceptionReport.h"

#include "utils/ControlCharacters.h"
#include "utils/ErrorText.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

bool RunReportingErrors(const ErrorReporter& report, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        report(orvane::CurrentErrorText());
        return false;
    }
}

void ShowErrorBox(QWidget* owner, const std::string& text, int timeoutMs)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    QString::fromStdString(orvane::EscapeControlCharacters(text)), QMessageBox::Ok,
                    owner);
    if (timeoutMs > 0)
        QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &box, &QMessageBox::close);
    box.exec();
}
