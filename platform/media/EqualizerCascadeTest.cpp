/*
 * Runs generated sine tones through the equaliser cascade and checks the result by level or by
 * exact samples. The level check measures only the second half of a buffer, once the filters have
 * settled. The exact checks need the cascade to do the same arithmetic in the same order however
 * the bands are grouped, the channels interleaved or the buffer cut up.
 */
#include "platform/media/EqualizerCascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using platform::media::EqualizerCascade;

namespace {

constexpr int kRate = 44100;
const std::vector<double> kEightBands { 50, 100, 200, 400, 800, 1600, 2600, 16000 };

std::vector<float> sine(double frequency, size_t frames, double amplitude = 0.25)
{
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / kRate));
    return out;
}

// Root mean square of the second half (the filters have settled).
double settledRms(const std::vector<float>& samples, size_t stride = 1, size_t offset = 0)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = samples.size() / stride / 2; i < samples.size() / stride; ++i, ++n)
        sum += static_cast<double>(samples[i * stride + offset]) * samples[i * stride + offset];
    return std::sqrt(sum / static_cast<double>(n));
}

} // namespace

TEST(EqualizerCascadeTest, ABandScalesItsCentreByItsGain)
{
    // The coefficients use a = 10^(dB/40) and the gain at the centre is a squared, hence
    // 10^(dB/20): 6 dB gives about 1.995, with about 0.04 allowed either way.
    struct Case {
        double band;
        double decibels;
    } cases[] = { { 1000, 6 }, { 1000, -6 }, { 100, 12 }, { 8000, -12 }, { 16000, 3 } };
    for (auto c : cases) {
        EqualizerCascade eq({ c.band }, kRate, 1);
        eq.setGain(0, c.decibels);
        // One second of tone, so the measured half holds whole cycles (50 at 100 Hz) and the phase
        // does not colour the level.
        auto samples = sine(c.band, kRate);
        double before = settledRms(samples);
        eq.process(samples.data(), samples.size());
        EXPECT_NEAR(settledRms(samples) / before, std::pow(10.0, c.decibels / 20), 0.02 * std::pow(10.0, c.decibels / 20))
            << c.band << " Hz at " << c.decibels << " dB";
    }
}

TEST(EqualizerCascadeTest, BandsAtZeroOrPastNyquistLeaveTheSamplesAlone)
{
    EqualizerCascade eq({ 100, 1000, 30000 }, kRate, 2);
    eq.setGain(1, 4);
    eq.setGain(1, 0); // moved and back
    eq.setGain(2, 6); // above what 44.1 kHz carries
    EXPECT_EQ(eq.activeBands(), 0U);
    auto samples = sine(440, 4096);
    auto original = samples;
    // The count is in frames, not samples: 4096 samples are 2048 stereo frames.
    eq.process(samples.data(), samples.size() / 2);
    EXPECT_EQ(samples, original);
}

TEST(EqualizerCascadeTest, ChannelsOfInterleavedFramesStayApart)
{
    // Left a tone, right silence; the left must come out as the same tone
    // through a one-channel cascade.
    auto tone = sine(800, 8192);
    std::vector<float> stereo(tone.size() * 2, 0.0F);
    for (size_t i = 0; i < tone.size(); ++i)
        stereo[2 * i] = tone[i];
    EqualizerCascade two(kEightBands, kRate, 2);
    EqualizerCascade one(kEightBands, kRate, 1);
    for (size_t b = 0; b < kEightBands.size(); ++b) {
        // Gains run from -3 to 4 dB. Band 3 lands on 0 dB and is skipped, so seven bands run as a
        // group of four and one of three.
        two.setGain(b, static_cast<double>(b) - 3);
        one.setGain(b, static_cast<double>(b) - 3);
    }
    two.process(stereo.data(), tone.size());
    one.process(tone.data(), tone.size());
    for (size_t i = 0; i < tone.size(); ++i) {
        ASSERT_EQ(stereo[2 * i], tone[i]) << i;
        ASSERT_EQ(stereo[2 * i + 1], 0.0F) << i;
    }
}

TEST(EqualizerCascadeTest, PiecesGiveWhatTheWholeGives)
{
    // The history of every band carries from one piece to the next, for
    // any number of bands moved (the cascade runs them in groups).
    for (size_t moved : { 1U, 3U, 5U, 8U }) {
        // One and two channels have their own unrolled loops; three take the general path, band by
        // band.
        for (int channels : { 1, 2, 3 }) {
            auto whole = sine(120, 6000 * static_cast<size_t>(channels));
            auto pieces = whole;
            EqualizerCascade a(kEightBands, kRate, channels);
            EqualizerCascade b(kEightBands, kRate, channels);
            for (size_t band = 0; band < moved; ++band) {
                a.setGain(band, 5);
                b.setGain(band, 5);
            }
            a.process(whole.data(), 6000);
            // The pointer moves by samples and the length counts frames, so the offset is
            // multiplied by the channels.
            for (size_t at = 0; at < 6000; at += 1000)
                b.process(pieces.data() + at * static_cast<size_t>(channels), 1000);
            EXPECT_EQ(whole, pieces) << moved << " bands, " << channels << " channels";
        }
    }
}

TEST(EqualizerCascadeTest, DescriptionNamesEveryBandWithTheGainInForce)
{
    EqualizerCascade eq({ 31, 1000, 16000 }, 44100, 2);
    eq.setGain(1, -3.5);
    eq.setGain(2, 6);
    eq.setGain(2, std::nan("")); // refused: the band keeps its gain
    EXPECT_EQ(eq.describe(), "f=31:g=0,f=1000:g=-3.5,f=16000:g=6");
}
