#include "zelMemo.h"

#include "FocusExit.h"
#include "PlainTextLines.h"
#include "SelfPersisting.h"
#include "utils/CommaText.h"

#include <utility>

TzelMemo::TzelMemo(QWidget* parent) : QPlainTextEdit(parent) {}

TzelMemo::~TzelMemo() = default;

const orvane::SettingDefinition& TzelMemo::SettingEntry()
{
    return NamedSetting(*this, FNamedAs, orvane::SettingKind::Text);
}

std::vector<std::string> TzelMemo::Lines() const
{
    return PlainTextLines(*this);
}

void TzelMemo::Loaded(std::string defaultText)
{
    RestoreSetting(*this, FNamedAs, FRegistryString, std::move(defaultText),
                   [this](const std::string& stored) {
                       SetPlainTextLines(*this, orvane::FromCommaText(stored));
                   });
}

void TzelMemo::Flush()
{
    if (FRegistryString && Lines() != orvane::FromCommaText(FRegistryString->Value))
        CleanUpAndStore();
}

void TzelMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (LeavesForAnotherControl(*event))
        CleanUpAndStore();
}

void TzelMemo::CleanUpAndStore()
{
    if (FCleanUp)
        SetPlainTextLines(*this, FCleanUp(Lines()));
    if (!FRegistryString)
        return;
    FRegistryString->Value = orvane::ToCommaText(Lines());
    FRegistryString->Save();
}
