// Settings made from an image with no window: every value equals what a window holding the
// factory configuration shows after decoding the same image, for the fixture, the test
// configurations and images full of arbitrary bytes; a refused image is refused alike.
#include "settings.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "image_decoder.h"
#include "image_encoder.h"
#include "image_layout.h"
#include "image_test_support.h"
#include "setting_values.h"
#include "zat_error.h"

namespace zat::image {
namespace {

using test::factoryForm;
using test::factoryImageFixture;
using test::setConfigurationA;
using test::setConfigurationB;

// What the window makes of the image; nothing when it refuses it.
std::optional<std::vector<NamedValue>> windowValues(const QByteArray& image) {
    auto form = factoryForm();
    try {
        decodeImage(*form, image);
    } catch (const ZatError&) {
        return std::nullopt;
    }
    return settingValues(*form);
}

std::optional<std::vector<NamedValue>> coreValues(const QByteArray& image) {
    try {
        return Settings::fromImage(image).namedValues();
    } catch (const ZatError&) {
        return std::nullopt;
    }
}

QString firstDifference(const std::vector<NamedValue>& a, const std::vector<NamedValue>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return QStringLiteral("%1=%2 / %3=%4")
                .arg(a[i].first, a[i].second, b[i].first, b[i].second);
    return QStringLiteral("%1 values / %2 values").arg(a.size()).arg(b.size());
}

void expectAsTheWindow(const QByteArray& image, const QString& what) {
    const auto window = windowValues(image);
    const auto core = coreValues(image);
    ASSERT_EQ(window.has_value(), core.has_value()) << what.toStdString();
    if (!window) return;
    EXPECT_TRUE(*window == *core) << what.toStdString() << ": "
                                  << firstDifference(*window, *core).toStdString();
}

QByteArray imageOf(void (*setup)(model::Form&)) {
    auto form = factoryForm();
    setup(*form);
    return encodeImage(*form);
}

// Arbitrary bytes, with the lists, dial records and text slots made likely to hold what the
// device writes, so that both the rules' corrections and plain values are exercised.
QByteArray generatedImage(quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray image(kImageSize, '\0');
    for (char& b : image) b = char(random.bounded(256));
    if (seed % 4 == 0) return image;  // most are refused for their output modes
    for (int n : {342, 343, 344}) image[n] = char(random.bounded(17));
    if (seed % 3 != 0) {
        for (int k = 0; k < 9; ++k) {
            const int at = 57 + 19 * k;
            image.replace(at, 3, "ATD");
            for (int i = 3; i < 19; ++i) image[at + i] = char('0' + random.bounded(10));
            image[at + 3 + int(random.bounded(14))] = seed % 2 ? ';' : '\r';
        }
        for (int n = 272; n < 316; ++n) image[n] = char('0' + random.bounded(75));
        for (int n = 384; n < 1024; ++n) image[n] = char(random.bounded(0x20, 0x7f));
        for (int slot = 384; slot < 1024; slot += 32) image[slot + int(random.bounded(32))] = 0;
        image[480 + int(random.bounded(25))] = ',';
        image[505 + int(random.bounded(100))] = ',';
    }
    return image;
}

TEST(SettingsFromImage, GiveWhatTheWindowShowsAfterDecodingTheImage) {
    expectAsTheWindow(factoryImageFixture(), QStringLiteral("factory fixture"));
    expectAsTheWindow(imageOf(setConfigurationA), QStringLiteral("configuration A"));
    expectAsTheWindow(imageOf(setConfigurationB), QStringLiteral("configuration B"));
    for (quint32 seed = 1; seed <= 120; ++seed)
        expectAsTheWindow(generatedImage(seed), QStringLiteral("generated %1").arg(seed));
}

TEST(SettingsFromImage, RefuseWhatTheDecoderRefuses) {
    QByteArray badMode = factoryImageFixture();
    badMode[343] = char(16);  // output 2 has modes 0 to 15
    for (const QByteArray& image : {badMode, factoryImageFixture().left(1000)}) {
        EXPECT_THROW(Settings::fromImage(image), ZatError);
        EXPECT_FALSE(windowValues(image).has_value());
    }
}

TEST(SettingsFromImage, EqualTheWindowsSettingsAfterReadingTheImage) {
    auto form = factoryForm();
    setConfigurationB(*form);
    const QByteArray image = encodeImage(*form);
    EXPECT_TRUE(Settings::fromImage(image).changesTo(Settings::fromForm(*form)).empty());
}

// The image of the settings is the one the window's encoder makes after decoding: the
// command code and the names the encoder fills up included.
TEST(SettingsToImage, IsWhatTheWindowEncodesAfterDecodingTheImage) {
    std::vector<std::pair<QString, QByteArray>> images = {
        {"factory fixture", factoryImageFixture()},
        {"configuration A", imageOf(setConfigurationA)},
        {"configuration B", imageOf(setConfigurationB)},
    };
    for (quint32 seed = 1; seed <= 120; ++seed)
        images.emplace_back(QStringLiteral("generated %1").arg(seed), generatedImage(seed));
    int compared = 0;
    for (const auto& [what, image] : images) {
        auto form = factoryForm();
        try {
            decodeImage(*form, image);
        } catch (const ZatError&) {
            continue;
        }
        ++compared;
        EXPECT_EQ(Settings::fromImage(image).toImage(), encodeImage(*form)) << what.toStdString();
    }
    EXPECT_GT(compared, 60);
}

TEST(SettingsToImage, FromTheWindowGivesTheWindowsImage) {
    for (auto setup : {setConfigurationA, setConfigurationB}) {
        auto form = factoryForm();
        setup(*form);
        const QByteArray fromSettings = Settings::fromForm(*form).toImage();
        EXPECT_EQ(fromSettings, encodeImage(*form));
    }
}

TEST(SettingsChanges, NameEachDifferingSettingWithBothValues) {
    const QByteArray factory = factoryImageFixture();
    QByteArray changed = factory;
    changed[257] = char(12);            // Text_status_timeout
    changed[9] = char(changed[9] ^ 1);  // Check_ring1
    changed[343] = char(3);             // Combo_out2
    const auto changes = Settings::fromImage(factory).changesTo(Settings::fromImage(changed));
    std::map<QString, std::pair<QString, QString>> byName;
    for (const SettingChange& c : changes) byName[c.name] = {c.before, c.after};
    ASSERT_EQ(byName.size(), 3u);
    EXPECT_EQ(byName.at("Text_status_timeout"), std::make_pair(QString("0"), QString("12")));
    EXPECT_EQ(byName.at("Combo_out2").second, QString("3"));
    EXPECT_NE(byName.at("Check_ring1").first, byName.at("Check_ring1").second);
}

}  // namespace
}  // namespace zat::image
