#pragma once
#include "fields/field_control.h"
#include "platform/picture_draw.h"

#include <QImage>
#include <QVariant>

namespace tw::fields {

class FieldSurface;

// The marker of FilePath for a picture embedded in ImageStream.
inline const QString kEmbeddedPicture = QStringLiteral("嵌入图片");

// SImage: the picture field (field type 图片). Shows one picture in its
// picture area (PicSource, 2 x BorderStyle pixels inside the field): the
// file named by FilePath, or the bytes of a picture file in ImageStream
// (FilePath "嵌入图片", or a FilePath whose file does not exist). The
// picture is placed by the shared picture helpers: ScaleMethod 0 zoom
// (ScaleRate 0 fits, n draws at n percent), 1 stretch, 2 natural size;
// ScaleLocal 0 centred, any other value a new random place on every
// redraw. With BackStyle 0 what lies under the field shows around the
// picture; an empty field (no path, no bytes) shows its back colour.
//
// Writes only store: the picture is read and drawn anew by Refresh() and
// every resize. Image renders the print picture (15 times the picture
// area's size when zoomed, with the scale percent times 15) over the back
// colour, then draws the screen picture again.
//
// Events raised: MouseDown, MouseMove, MouseUp, DblClick (no arguments),
// MouseEnter and MouseLeave (hover frame, in entry mode). A picture that
// cannot be read draws nothing and shows no message.
class SImage : public FieldControl {
    Q_OBJECT
    Q_PROPERTY(int Status READ status WRITE setStatus)
    Q_PROPERTY(bool Enabled READ fieldEnabled WRITE setFieldEnabled)
    Q_PROPERTY(int BackStyle READ backStyle WRITE setBackStyle)
    Q_PROPERTY(qulonglong hwnd READ hwnd)
    Q_PROPERTY(QString FilePath READ filePath WRITE setFilePath)
    Q_PROPERTY(QVariant ImageStream READ imageStream WRITE setImageStream)
    Q_PROPERTY(int Embed READ embed WRITE setEmbed)
    Q_PROPERTY(int ScaleMethod READ scaleMethod WRITE setScaleMethod)
    Q_PROPERTY(int ScaleLocal READ scaleLocal WRITE setScaleLocal)
    Q_PROPERTY(int ScaleRate READ scaleRate WRITE setScaleRate)
    Q_PROPERTY(QImage Image READ image)

public:
    explicit SImage(QWidget *parent = nullptr);
    ~SImage() override;

    QString filePath() const { return filePath_; }
    void setFilePath(const QString &path);
    // The bytes of a picture file (QByteArray), or a null variant for none.
    QVariant imageStream() const { return imageStream_; }
    void setImageStream(const QVariant &bytes);
    bool hasImageStream() const;
    // Kept for the hosts; drawing never reads it.
    int embed() const { return embed_; }
    void setEmbed(int embed);
    int scaleMethod() const { return scaleMethod_; }
    void setScaleMethod(int method);
    int scaleLocal() const { return scaleLocal_; }
    void setScaleLocal(int local);
    // Zoom percent of the picture's own size; 0 fits the picture.
    int scaleRate() const { return scaleRate_; }
    void setScaleRate(int percent);
    // Also clears the control and the picture area to the new colour.
    void setBackColor(quint32 color) override;

    // The print picture (renders on every read); a null image when the
    // field holds no picture (no readable file and no bytes): an empty
    // field prints nothing.
    QImage image();
    // A readable picture file, or picture bytes, to draw.
    bool holdsPicture() const;
    // Clears the picture area to the back colour.
    Q_INVOKABLE void Cls();

    // The picture area and what it shows now.
    FieldSurface *picSource() const { return picSource_; }
    // The random source of random placement (tests); empty: the system's.
    void setRandomSource(tw::picture::RandomFraction source) { random_ = std::move(source); }

    QList<PersistedKey> persistedKeys() const override;

protected:
    void layoutPass() override;
    void paintEvent(QPaintEvent *event) override;
    bool hoverGuard(bool) const override { return status() == 1; }
    bool hoverRaisesEnterLeave() const override { return true; }
    void pointerDoubleClicked(int button, int shift, float x, float y, QWidget *surface) override;

private:
    void drawPicture();
    bool readableFile() const;
    // Draws the file, the bytes or nothing into a picture of the box's
    // size; may clear it to the back colour (an empty field).
    void renderInto(QImage &target, int scalePercent);

    FieldSurface *picSource_ = nullptr;
    QString filePath_;
    QVariant imageStream_;
    int embed_ = 0;
    int scaleMethod_ = 0;
    int scaleLocal_ = 0;
    int scaleRate_ = 0;
    std::optional<quint32> controlFill_;
    tw::picture::RandomFraction random_;
};

} // namespace tw::fields
