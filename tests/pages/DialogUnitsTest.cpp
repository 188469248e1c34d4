// Dialog units: the layout's unit and its rounding.
#include "pages/DialogUnits.h"

#include <gtest/gtest.h>

namespace {
TEST(DialogUnits, ShellDlg8Metrics)
{
    // 670 x 314 units is the input page's template.
    EXPECT_EQ(DluRect(0, 0, 670, 314).size(), QSize(1005, 510));
    EXPECT_EQ(DluRect(1, 3, 1, 3), QRect(2, 5, 2, 5)); // halves round up
    EXPECT_EQ(DluToPixelsX(17), 26);
    EXPECT_EQ(DluToPixelsY(-5), -8);
}
} // namespace
