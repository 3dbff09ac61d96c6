// The tool catalogue: raw values, sections and titles.
#include "Core/Utility.h"

#include <gtest/gtest.h>

TEST(Utility, CatalogueRawValuesAndSections)
{
    EXPECT_EQ(Utilities::fromString(QStringLiteral("zipKorean")), Utility::zipKorean);
    EXPECT_EQ(Utilities::fromString(QStringLiteral("ZipKorean")), std::nullopt);
    EXPECT_EQ(Utilities::fromString(QString()), std::nullopt);
    for (Utility u : Utilities::allCases)
        EXPECT_EQ(Utilities::fromString(Utilities::toString(u)), u);
    EXPECT_EQ(Utilities::categories(),
              (QStringList{QStringLiteral("파일"), QStringLiteral("변환"), QStringLiteral("시스템")}));
    EXPECT_EQ(Utilities::title(Utility::sendCheckup), QStringLiteral("홈 \u2014 파일 해결사"));
    EXPECT_EQ(Utilities::subtitle(Utility::videoConverter), QStringLiteral("MOV\u00B7HEVC를 MP4로"));
}
