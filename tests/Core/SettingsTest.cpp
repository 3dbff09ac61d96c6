// The settings store keeps each value's type.
#include "Core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Settings, KeepsAStringApartFromAOneElementList)
{
    {
        auto s = Settings::open();
        s->setValue("AppleLanguages", QStringList{QStringLiteral("ko")});
        s->setValue("plain", QStringLiteral("ko"));
        s->setValue("flag", true);
        s->setValue("count", 42);
        s->setValue("map", QVariantMap{{QStringLiteral("k"), 1}});
        s->sync();
        EXPECT_EQ(s->status(), QSettings::NoError);
        const std::string file = s->fileName().toStdString();
        EXPECT_EQ(file.rfind(std::getenv("XDG_CONFIG_HOME"), 0), 0u) << file; // inside the test's folder
    }
    auto s = Settings::open();
    EXPECT_EQ(s->value("AppleLanguages").metaType().id(), QMetaType::QStringList);
    EXPECT_EQ(s->value("AppleLanguages").toStringList(), QStringList{QStringLiteral("ko")});
    EXPECT_EQ(s->value("plain").metaType().id(), QMetaType::QString);
    EXPECT_EQ(s->value("flag").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(s->value("count").toInt(), 42);
    EXPECT_EQ(s->value("map").toMap().value(QStringLiteral("k")).toInt(), 1);
}
