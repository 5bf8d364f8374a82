/*
 * Builds small installation files in memory and hands them back to the caller; nothing here writes
 * to disk. DescriptionsText joins lines of text, PageTurnWav computes samples and then wraps them
 * in a WAV header, and SplashPicture renders a scene, shrinks it and draws the title over it with
 * Qt. The functions share no state, and the sound's random generator has a fixed seed, so its
 * noise repeats from run to run.
 */
#include "Extras.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace mk {

std::string DescriptionsText(const std::string& own) {
    std::string t;
    auto line = [&](const std::string& s) { t += s + "\r\n"; };
    line("[About]");
    line("ProductName=Zelta CD Calendar");
    line("E_MailAdress=support@zelta.example");
    line("Compiled=Compiled in 2026");
    line("TextBy=Texts by the Zelta team");
    line("PhotoCount=3");
    if (own.empty()) {
        line("1=The 53 landscapes are painted");
        line("2=by the Zelta scene generator,");
        line("3=one for every week of the year.");
    } else {
        line("1=The photographs of this calendar");
        line("2=were chosen for it,");
        line("3=one for every week of the year.");
    }
    line("");
    // A section of its own, so nothing below is read as part of the About section.
    line("[Descriptions]");
    // The caller's text goes in unchanged, so it must bring its own line ends and "No:n" markers.
    if (!own.empty()) return t + own;
    for (int n = 1; n <= PhotoCount; ++n) {
        PhotoInfo info = PhotoInfoOf(n);
        line("No:" + std::to_string(n));
        line(info.Title);
        for (const auto& l : info.Lines) line(l);
        line("");
    }
    return t;
}

std::vector<uint8_t> PageTurnWav() {
    constexpr int Rate = 22050;
    // Multiplying before dividing keeps the integer result exact: 485100 / 100 = 4851 samples.
    constexpr int Samples = Rate * 22 / 100;   // 0.22 s
    std::vector<int16_t> pcm(Samples);
    Rng r(2027);
    float lp = 0, lp2 = 0, hpPrev = 0, hp = 0;
    for (int i = 0; i < Samples; ++i) {
        const float t = static_cast<float>(i) / Rate;
        float noise = r.Unit() * 2 - 1;
        // band-limit the noise to a papery rustle
        lp += 0.35f * (noise - lp);
        lp2 += 0.35f * (lp - lp2);
        // A high-pass step: it follows changes in lp2 and lets a steady level die away, which
        // removes the rumble the two low-pass steps leave.
        hp = 0.96f * (hp + lp2 - hpPrev);
        hpPrev = lp2;
        // two swishes: the page lifting and landing
        float env = std::exp(-std::pow((t - 0.045f) / 0.025f, 2.0f)) * 0.7f + std::exp(-std::pow((t - 0.13f) / 0.04f, 2.0f));
        float click = t < 0.012f ? std::sin(2 * 3.14159265f * 1400 * t) * std::exp(-t * 400) * 0.25f : 0.0f;
        // Full volume until 0.20 s, then a straight fall to almost 0 at the last sample, so the
        // sound does not end in a click.
        float fade = std::min(1.0f, (0.22f - t) / 0.02f);
        float v = (hp * 1.6f * env + click) * fade * 0.45f;
        // Clamping comes before scaling, so the result stays within -32767..32767 and fits 16
        // bits.
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* s) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(s[k]));
    };
    const uint32_t dataBytes = Samples * 2;
    tag("RIFF");
    // The RIFF size leaves out its own 8 byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36. With 9702 data bytes it is 9738.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);              // PCM
    u16(1);              // mono
    u32(Rate);
    u32(Rate * 2);       // bytes per second
    u16(2);              // block align
    u16(16);             // bits per sample
    tag("data");
    u32(dataBytes);
    for (int16_t s : pcm) u16(static_cast<uint16_t>(s));
    return out;
}

// Qt needs a QGuiApplication to exist before text is drawn, so the caller must have created one.
RgbImage SplashPicture() {
    constexpr int W = 333, H = 106;
    // a slice of the January photograph, painted at the splash width
    RgbImage photo = RenderPhoto(1, W * 2, W * 4 / 3);
    QImage q(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // 2 x 2 average for a smooth, small picture; rows from the peaks downward
            Rgb s{0, 0, 0};
            // The source is 666 x 444. Skipping 140 rows, the last row read is 2 * 105 + 1 + 140 =
            // 351, still inside it.
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) s = s + photo.At(2 * x + dx, 2 * y + dy + 2 * 70);
            s = s * 0.25f;
            q.setPixel(x, y, qRgb(static_cast<int>(Clamp01(s.r) * 255 + 0.5f), static_cast<int>(Clamp01(s.g) * 255 + 0.5f),
                                  static_cast<int>(Clamp01(s.b) * 255 + 0.5f)));
        }
    QPainter p(&q);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // a dark band so the title reads on any sky
    QLinearGradient band(0, 0, 0, H);
    band.setColorAt(0.0, QColor(0, 0, 0, 0));
    band.setColorAt(0.35, QColor(10, 20, 40, 110));
    band.setColorAt(0.7, QColor(10, 20, 40, 110));
    band.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(0, 0, W, H, band);
    QFont f("Liberation Serif");
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    const QString title = "Zelta CD Calendar";
    QRect box(0, 22, W, 40);
    p.setPen(QColor(0, 0, 0, 200));
    p.drawText(box.translated(2, 2), Qt::AlignHCenter | Qt::AlignVCenter, title);
    p.setPen(QColor(255, 255, 255));
    p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, title);
    QFont s("Liberation Sans");
    s.setPixelSize(12);
    p.setFont(s);
    p.setPen(QColor(235, 225, 200));
    p.drawText(QRect(0, 64, W, 18), Qt::AlignHCenter, "A photograph for every week of the year");
    // a thin gilt frame
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(200, 165, 90));
    // A one pixel pen draws on the far edge too, so W - 1 puts the right side on the last column.
    p.drawRect(0, 0, W - 1, H - 1);
    p.setPen(QColor(90, 60, 30));
    p.drawRect(1, 1, W - 3, H - 3);
    p.end();
    RgbImage out(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            QRgb c = q.pixel(x, y);
            out.At(x, y) = {qRed(c) / 255.0f, qGreen(c) / 255.0f, qBlue(c) / 255.0f};
        }
    return out;
}

} // namespace mk
