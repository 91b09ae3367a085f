#pragma once
// The music player's equaliser: one peaking band an octave wide per
// frequency (the cookbook's peaking equaliser with the bandwidth given in
// octaves, as libavfilter's "equalizer" with t=o:w=1), run as one cascade
// of biquads over interleaved frames in place. A band at 0 dB passes its
// input unchanged and is skipped. Header only: the media back end runs it,
// the tests check it directly. One thread at a time.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace platform::media {

class EqualizerCascade {
public:
    EqualizerCascade(std::vector<double> frequencies, int sampleRate, int channels)
        : m_frequencies(std::move(frequencies))
        , m_sampleRate(sampleRate)
        , m_channels(channels > 0 ? channels : 1)
        , m_bands(m_frequencies.size())
    {
        for (size_t i = 0; i < m_bands.size(); ++i)
            setGain(i, 0);
    }

    size_t bandCount() const { return m_bands.size(); }
    int channels() const { return m_channels; }
    double gain(size_t band) const { return band < m_bands.size() ? m_bands[band].gain : 0; }

    // Every band's frequency and gain, for logs and tests: "f=<Hz>:g=<dB>"
    // per band, joined by ",".
    std::string describe() const
    {
        std::string out;
        char text[64];
        for (size_t i = 0; i < m_bands.size(); ++i) {
            std::snprintf(text, sizeof text, "%sf=%g:g=%g", i ? "," : "", m_frequencies[i], m_bands[i].gain);
            out += text;
        }
        return out;
    }

    // Bands that do something (not at 0 dB and below the Nyquist frequency).
    size_t activeBands() const
    {
        size_t n = 0;
        for (auto& b : m_bands)
            n += b.active ? 1 : 0;
        return n;
    }

    // New coefficients from the next frame on; the band's history is kept
    // so a change mid-song does not click.
    void setGain(size_t band, double decibels)
    {
        if (band >= m_bands.size() || !std::isfinite(decibels))
            return;
        Band& b = m_bands[band];
        b.gain = decibels;
        double w0 = 2 * std::numbers::pi * m_frequencies[band] / m_sampleRate;
        bool wasActive = b.active;
        b.active = decibels != 0 && w0 > 0 && w0 < std::numbers::pi;
        if (!b.active)
            return;
        double a = std::pow(10.0, decibels / 40);
        double alpha = std::sin(w0) * std::sinh(std::numbers::ln2 / 2 * kOctaves * w0 / std::sin(w0));
        double a0 = 1 + alpha / a;
        b.b0 = (1 + alpha * a) / a0;
        b.b1 = -2 * std::cos(w0) / a0;
        b.b2 = (1 - alpha * a) / a0;
        b.a1 = -2 * std::cos(w0) / a0;
        b.a2 = (1 - alpha / a) / a0;
        if (!wasActive)
            b.history.assign(static_cast<size_t>(m_channels) * 2, 0.0);
    }

    // Filters `frames` interleaved frames of channels() samples in place.
    void process(float* samples, size_t frames)
    {
        m_active.clear();
        for (auto& b : m_bands) {
            if (b.active)
                m_active.push_back(&b);
        }
        // Up to four bands at a time with their history in locals: the
        // bands of one group overlap in the processor, and a sample is
        // read and written once per group.
        for (size_t first = 0; first < m_active.size(); first += kGroup) {
            size_t n = std::min(kGroup, m_active.size() - first);
            Band* const* group = m_active.data() + first;
            switch (n * 10 + static_cast<size_t>(m_channels == 1 ? 1 : m_channels == 2 ? 2 : 0)) {
            case 11: run<1, 1>(group, samples, frames); break;
            case 21: run<2, 1>(group, samples, frames); break;
            case 31: run<3, 1>(group, samples, frames); break;
            case 41: run<4, 1>(group, samples, frames); break;
            case 12: run<1, 2>(group, samples, frames); break;
            case 22: run<2, 2>(group, samples, frames); break;
            case 32: run<3, 2>(group, samples, frames); break;
            case 42: run<4, 2>(group, samples, frames); break;
            default:
                for (size_t k = 0; k < n; ++k)
                    runAny(*group[k], samples, frames);
            }
        }
    }

private:
    static constexpr double kOctaves = 1;
    static constexpr size_t kGroup = 4;
    // Transposed direct form II: two values of history per channel.
    struct Band {
        double gain = 0;
        bool active = false;
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        std::vector<double> history;
    };

    template<size_t N, size_t C>
    static void run(Band* const* group, float* samples, size_t frames)
    {
        double b0[N], b1[N], b2[N], a1[N], a2[N], s1[N][C], s2[N][C];
        for (size_t k = 0; k < N; ++k) {
            const Band& b = *group[k];
            b0[k] = b.b0, b1[k] = b.b1, b2[k] = b.b2, a1[k] = b.a1, a2[k] = b.a2;
            for (size_t c = 0; c < C; ++c)
                s1[k][c] = b.history[2 * c], s2[k][c] = b.history[2 * c + 1];
        }
        for (size_t f = 0; f < frames; ++f) {
            float* frame = samples + f * C;
            for (size_t c = 0; c < C; ++c) {
                double x = frame[c];
                for (size_t k = 0; k < N; ++k) {
                    double y = b0[k] * x + s1[k][c];
                    s1[k][c] = b1[k] * x - a1[k] * y + s2[k][c];
                    s2[k][c] = b2[k] * x - a2[k] * y;
                    x = y;
                }
                frame[c] = static_cast<float>(x);
            }
        }
        for (size_t k = 0; k < N; ++k) {
            for (size_t c = 0; c < C; ++c)
                group[k]->history[2 * c] = s1[k][c], group[k]->history[2 * c + 1] = s2[k][c];
        }
    }

    void runAny(Band& b, float* samples, size_t frames) const
    {
        const size_t channels = static_cast<size_t>(m_channels);
        for (size_t c = 0; c < channels; ++c) {
            double s1 = b.history[2 * c], s2 = b.history[2 * c + 1];
            for (size_t f = 0; f < frames; ++f) {
                float& v = samples[f * channels + c];
                double x = v;
                double y = b.b0 * x + s1;
                s1 = b.b1 * x - b.a1 * y + s2;
                s2 = b.b2 * x - b.a2 * y;
                v = static_cast<float>(y);
            }
            b.history[2 * c] = s1, b.history[2 * c + 1] = s2;
        }
    }
    std::vector<double> m_frequencies;
    int m_sampleRate;
    int m_channels;
    std::vector<Band> m_bands;
    std::vector<Band*> m_active;
};

} // namespace platform::media
