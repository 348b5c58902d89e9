// The view model and its tests run without a window: this test binary links the view-model
// library, and no Qt Gui or Widgets library is loaded into it, directly or through another one.
#include "AppModelTestSupport.h"

#include <link.h>

namespace {
QStringList loadedLibraries()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &names);
    return names;
}
} // namespace

TEST(ViewModelLinkage, LoadsNoQtGuiOrWidgets)
{
    const AppModel model(false, false);
    const QStringList libraries = loadedLibraries();
    ASSERT_FALSE(libraries.filter("libQt6Core").isEmpty()) << "the list of loaded libraries";
    EXPECT_TRUE(libraries.filter("libQt6Gui").isEmpty()) << libraries.join(' ').toStdString();
    EXPECT_TRUE(libraries.filter("libQt6Widgets").isEmpty());
}
