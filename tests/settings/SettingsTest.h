#pragma once

#include "platform/Registry.h"
#include "settings/RegistryVariables.h"
#include "support/RegistryTestFolder.h"
#include "support/RegistryValues.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::test {

// Settings of an executable named Orvane.exe, kept in a temporary registry folder; the globals
// are put back to their initial values around every test.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest()
    {
        ResetGlobals();
        SetExecutablePath(executablePath);
    }
    ~SettingsTest() override { ResetGlobals(); }

    static void ResetGlobals()
    {
        RegistryVendor = "Brenmoor";
        RegistryRoot = platform::registry::Hive::CurrentUser;
    }

    RegistryTestFolder folder;
    const std::string executablePath = "/opt/orvane/Orvane.exe";
    const std::string settingsKey = "Software\\Brenmoor\\Orvane";
};

} // namespace orvane::test
