// The image store and the sweeper as the application's container makes them: one sweeper, a new store each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeindex>

#include "app/images/ImageService.h"
#include "app/images/InlineImageSweeper.h"
#include "app/startup/Program.h"
#include "host/BraskBuilder.h"
#include "support/TempFolder.h"

namespace orv::app {
namespace {

TEST(ImageRegistrationsTest, OneSweeperForTheProcessAndAFreshImageServicePerResolution) {
    orv::testing::TempFolder temp;
    auto config = std::make_shared<Config>();
    config->DataFolder = temp.Path().string();
    config->LogFilePath = (temp / "orrinvale.log").string();
    host::BraskBuilder builder;
    Program::RegisterServices(builder, config);

    const auto& descriptors = builder.Services->Descriptors();
    auto find = [&](std::type_index type) {
        return std::find_if(descriptors.begin(), descriptors.end(),
                            [&](const host::ServiceDescriptor& d) { return d.ServiceType == type; });
    };
    const auto sweeper = find(typeid(InlineImageSweeper));
    const auto manager = find(typeid(storage::WorldConnectionManager));
    const auto images = find(typeid(ImageService));
    ASSERT_NE(sweeper, descriptors.end());
    ASSERT_NE(images, descriptors.end());
    ASSERT_NE(manager, descriptors.end());
    EXPECT_EQ(sweeper->Lifetime, host::ServiceLifetime::Singleton);
    EXPECT_EQ(images->Lifetime, host::ServiceLifetime::Transient);
    EXPECT_EQ(sweeper, manager + 1) << "the sweeper is the singleton made after the connection manager";

    host::ServiceProvider provider(*builder.Services);
    EXPECT_EQ(provider.GetRequiredService<InlineImageSweeper>(), provider.GetRequiredService<InlineImageSweeper>());
    const auto first = provider.GetRequiredService<ImageService>();
    const auto second = provider.GetRequiredService<ImageService>();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetCustomSceneBreaksDirectory(), temp / "Images" / "SceneBreaks");
    EXPECT_EQ(first->GetCoversDirectory(), std::nullopt) << "no world is open";
}

}  // namespace
}  // namespace orv::app
