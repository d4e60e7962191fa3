// Default dialect from the user's language and the locale environment.
#include "app/services/SpellCheckDialects.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orv::app {
namespace {

// Pins how a default dialect is chosen: a culture name is mapped to a dialect by its region, and
// the culture name itself is read from the locale variables. Regions are matched whatever their
// case or separator, and what is not recognised becomes american.
struct CultureCase {
    const char* culture;
    const char* dialect;
};

TEST(SpellCheckDialects, ForCultureMapsRegionsAndFallsBackToAmerican) {
    const CultureCase cases[] = {
        {"en-GB", "british"},    {"en-IE", "british"},    {"en-IN", "british"},   {"en-ZA", "british"},
        {"en-AU", "australian"}, {"en-NZ", "australian"}, {"en-CA", "canadian"},  {"en-US", "american"},
        {"EN_gb", "british"},    {"en_au", "australian"}, {"en", "american"},     {"", "american"},
        {"fr-CA", "american"},   {"en-GBR", "american"},  {"en--GB", "american"}, {"en-GB-oxendict", "british"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpellCheckDialects::ForCulture(c.culture), c.dialect) << c.culture;
    }
}

TEST(SpellCheckDialects, CurrentCultureComesFromTheLocaleEnvironment) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "en_NZ.UTF-8", 1);
    EXPECT_EQ(SpellCheckDialects::CurrentCultureName(), "en-NZ");
    // LANG still says en_NZ here, so en-CA shows that LC_ALL wins. The @euro modifier is cut off
    // just as .UTF-8 was.
    setenv("LC_ALL", "en_CA@euro", 1);
    EXPECT_EQ(SpellCheckDialects::CurrentCultureName(), "en-CA");
    // The C locale names no language, so the culture is empty, which the table above maps to
    // american.
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(SpellCheckDialects::CurrentCultureName(), "");
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace orv::app
