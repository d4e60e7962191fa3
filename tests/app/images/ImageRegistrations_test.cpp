// The image types and the sweeper as the application's container makes them: one sweeper, new image types each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeindex>

#include "app/images/ImageFolders.h"
#include "app/images/InlineImageSweeper.h"
#include "app/images/InlineImages.h"
#include "app/images/MapIconFiles.h"
#include "app/images/RecordImages.h"
#include "app/images/SceneBreakOrnaments.h"
#include "app/startup/Program.h"
#include "host/BraskBuilder.h"
#include "support/TempFolder.h"

namespace orv::app {
namespace {

// Registers the application's services on a builder, reads lifetimes and order from the descriptor
// list, then resolves the types through a provider made from the same list. The sweeper must come
// back as one instance and ImageFolders as a new one per request. The configuration is filled in
// before registration and points the data folder and the log file into a temporary folder.
TEST(ImageRegistrationsTest, OneSweeperForTheProcessAndFreshImageTypesPerResolution) {
    orv::testing::TempFolder temp;
    auto config = std::make_shared<Config>();
    config->DataFolder = temp.Path().string();
    config->LogFilePath = (temp / "orrinvale.log").string();
    host::BraskBuilder builder;
    Program::RegisterServices(builder, config);

    const auto& descriptors = builder.Services->Descriptors();
    // Gives the end iterator for a type that is not registered, so a result has to be compared
    // with end() before it is dereferenced.
    auto find = [&](std::type_index type) {
        return std::find_if(descriptors.begin(), descriptors.end(),
                            [&](const host::ServiceDescriptor& d) { return d.ServiceType == type; });
    };
    const auto sweeper = find(typeid(InlineImageSweeper));
    const auto manager = find(typeid(storage::WorldConnectionManager));
    ASSERT_NE(sweeper, descriptors.end());
    ASSERT_NE(manager, descriptors.end());
    EXPECT_EQ(sweeper->Lifetime, host::ServiceLifetime::Singleton);
    // The wrapping in std::type_index is needed because std::type_info objects cannot be copied
    // into a list.
    for (const std::type_index type :
         {std::type_index(typeid(ImageFolders)), std::type_index(typeid(RecordImages)),
          std::type_index(typeid(InlineImages)), std::type_index(typeid(SceneBreakOrnaments)),
          std::type_index(typeid(MapIconFiles))}) {
        const auto images = find(type);
        ASSERT_NE(images, descriptors.end()) << type.name();
        EXPECT_EQ(images->Lifetime, host::ServiceLifetime::Transient) << type.name();
    }
    // Iterator arithmetic, so the two entries must be direct neighbours: a registration slipped in
    // between them fails the test even if the order is kept.
    EXPECT_EQ(sweeper, manager + 1) << "the sweeper is the singleton made after the connection manager";

    host::ServiceProvider provider(*builder.Services);
    EXPECT_EQ(provider.GetRequiredService<InlineImageSweeper>(), provider.GetRequiredService<InlineImageSweeper>());
    const auto first = provider.GetRequiredService<ImageFolders>();
    const auto second = provider.GetRequiredService<ImageFolders>();
    // Both results are still held here, so a new object cannot have been given the address of a
    // released one and pass for the same instance.
    EXPECT_NE(first, second);
    // Comes from the configured data folder and so needs no open world, unlike the covers folder
    // on the next line.
    EXPECT_EQ(first->GetCustomSceneBreaksDirectory(), temp / "Images" / "SceneBreaks");
    EXPECT_EQ(first->GetCoversDirectory(), std::nullopt) << "no world is open";
    EXPECT_NE(provider.GetRequiredService<RecordImages>(), nullptr);
    EXPECT_NE(provider.GetRequiredService<InlineImages>(), nullptr);
    EXPECT_NE(provider.GetRequiredService<SceneBreakOrnaments>(), nullptr);
    EXPECT_NE(provider.GetRequiredService<MapIconFiles>(), nullptr);
}

}  // namespace
}  // namespace orv::app
