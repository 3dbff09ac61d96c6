// Bundle information and its overrides.
#include "Core/AppInfo.h"

#include <gtest/gtest.h>

// An override of std::nullopt makes shortVersion return an empty string instead of the compiled-in
// value. The closing clearOverrides keeps these overrides from reaching later tests in the
// process.
TEST(AppInfo, CompiledInValuesCanBeOverridden)
{
    EXPECT_FALSE(AppInfo::shortVersion().isEmpty());
    AppInfo::setOverride(QStringLiteral("CFBundleShortVersionString"), std::nullopt);
    EXPECT_EQ(AppInfo::shortVersion(), QString());
    AppInfo::setOverride(QStringLiteral("CFBundleShortVersionString"), QStringLiteral("9.9"));
    EXPECT_EQ(AppInfo::shortVersion(), QStringLiteral("9.9"));
    AppInfo::clearOverrides();
}
