// Localised texts with their placeholders.
#include "Core/Localization.h"

#include <gtest/gtest.h>

TEST(Localization, FillsTextAndNumberPlaceholdersInOrder)
{
    EXPECT_EQ(L("폴더 %lld개는 권한이 없어 살펴보지 못했습니다", 5),
              QStringLiteral("폴더 5개는 권한이 없어 살펴보지 못했습니다"));
    EXPECT_EQ(L("%@ 그리고 %lld, %@", "가", 3, std::string("나")), QStringLiteral("가 그리고 3, 나"));
    EXPECT_EQ(L("100%@", QStringLiteral("%lld")), QStringLiteral("100%lld")); // inserted text is not re-read
    EXPECT_EQ(L("no args %@"), QStringLiteral("no args %@"));
}
