#include "WindowFixture.h"

#include "settings/RegistryText.h"
#include "settings/RegistryVariables.h"
#include "utils/Paths.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace orvane::test {

namespace registry = platform::registry;

TDateTime FixedTime()
{
    return EncodeDateTime({2024, 6, 29, 14, 5, 9, 0});
}

WindowTest::WindowTest()
{
    qputenv("ORVANE_REGISTRY_DIR", QByteArray::fromStdString(Folder("registry")));
    SetExecutablePath(ProgramFolder() + "Orvane");
}

WindowTest::~WindowTest()
{
    qunsetenv("ORVANE_REGISTRY_DIR");
}

std::unique_ptr<TFormOrvane> WindowTest::OpenWindow(const QStringList& arguments, Clock now)
{
    return std::make_unique<TFormOrvane>(FormOrvaneSetup{arguments, std::move(now), WorkFolder()});
}

std::string WindowTest::Folder(const std::string& name) const
{
    const std::string folder = IncludeTrailingPathDelimiter(JoinPath(temp_.Path(), name));
    std::filesystem::create_directories(folder);
    return folder;
}

std::optional<registry::Value> WindowTest::StoredValue(const std::string& name) const
{
    const std::unique_ptr<registry::Key> key =
        registry::OpenKey(registry::Hive::CurrentUser, SettingsKeyPath());
    registry::Value value;
    if (!key || !key->QueryValue(name, value))
        return std::nullopt;
    return value;
}

std::optional<std::string> WindowTest::StoredText(const std::string& name) const
{
    const std::optional<registry::Value> value = StoredValue(name);
    return value ? ValueAsText(*value) : std::nullopt;
}

void WindowTest::StoreText(const std::string& name, const std::string& text) const
{
    ASSERT_TRUE(registry::CreateKey(registry::Hive::CurrentUser, SettingsKeyPath())
                    ->SetValue(name, TextValue(text)));
}

void WindowTest::StoreDword(const std::string& name, std::uint32_t number) const
{
    registry::Value value{registry::TypeDword, {}};
    for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(static_cast<std::uint8_t>(number >> shift));
    ASSERT_TRUE(registry::CreateKey(registry::Hive::CurrentUser, SettingsKeyPath())
                    ->SetValue(name, value));
}

void WindowTest::StoreSiblingText(const std::string& program, const std::string& name,
                                  const std::string& text) const
{
    ASSERT_TRUE(registry::CreateKey(registry::Hive::CurrentUser, VendorKeyPath() + "\\" + program)
                    ->SetValue(name, TextValue(text)));
}

QStringList Lines(QWidget* window, const char* memoName)
{
    const QString text = Find<QPlainTextEdit>(window, memoName)->toPlainText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start(10);
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace orvane::test
