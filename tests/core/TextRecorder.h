#pragma once

// A paint device that keeps the texts painted on it, page by page: what a page or a widget
// shows, without reading pixels.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QStringList>

#include <vector>

// A paint device that keeps the texts painted on it, page by page: A4 paper at the given
// resolution (dots per inch).
class TextRecorder final : public QPaintDevice {
public:
    explicit TextRecorder(int dpi = 300) : dpi_(dpi) {}
    std::vector<QStringList> pages{{}};
    // The paper in the device's pixels.
    QRectF paper() const { return QRectF(0, 0, metric(PdmWidth), metric(PdmHeight)); }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return int(210 / 25.4 * dpi_ + 0.5);
        case PdmHeight: return int(297 / 25.4 * dpi_ + 0.5);
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return dpi_;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDepth: return 32;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int dpi_;
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* owner) : QPaintEngine(QPaintEngine::AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { owner_->pages.back() << item.text(); }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder* owner_;
    };
    mutable Engine engine_{this};
};

