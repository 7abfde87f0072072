#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

// The skin file is a text file of sections and key=value lines:
//
//   [form.popquenvo]          one section per form: Size=, Fill=, ...
//   [popquenvo.openfiles]     one section per object: Kind=, Rect=, ...
//
// Objects keep the order of the file: later objects are drawn on top and
// win the hit test. Keys ignore case; form and object names do not.
// Lines starting with '#' or ';' are comments.

enum class SkinObjectKind { Text, Slider, Progress, Rectangle, ClickArea };

// A colour given as #rrggbb or #aarrggbb; unset means "do not draw".
struct SkinColor {
    bool set = false;
    quint32 argb = 0;
};

// The colours of one state of an object (normal, hover, down, disabled).
// Unset entries of the later states fall back to the normal look.
struct SkinLook {
    SkinColor fill;
    SkinColor fill2;  // with fill: a vertical gradient from fill to fill2
    SkinColor border;
    SkinColor text;
};

enum class SkinAlign { Left, Center, Right };

struct SkinObjectSpec {
    QString form;
    QString name;
    SkinObjectKind kind = SkinObjectKind::Rectangle;
    QRect rect;
    bool visible = true;
    bool enabled = true;
    bool mouse = true;  // false: the pointer passes through to objects below
    QString text;       // initial text of a text object, caption of others
    SkinLook normal;
    SkinLook hover;
    SkinLook down;
    SkinLook disabled;
    int radius = 0;
    int fontSize = 12;  // pixels
    bool bold = false;
    SkinAlign align = SkinAlign::Left;
    int padding = 0;     // horizontal inset of the text
    bool arrow = false;  // a drop-down chevron at the right edge
    QString icon;        // a glyph the surface draws beside the caption ("play", "pause", ...)
    // Pictures, relative to the skin file's folder. The hover, down and
    // disabled pictures fall back to the normal one.
    QString image;
    QString hoverImage;
    QString downImage;
    QString disabledImage;
    // Sliders: the groove colour (track) and the handle.
    SkinColor track;
    SkinColor handle;
    int handleWidth = 12;
};

struct SkinFormSpec {
    QString name;
    QSize size;
    QString caption;
    SkinLook look;  // window background (fill/fill2) and its frame (border)
    QString image;  // optional background picture, drawn over the fill
    QList<SkinObjectSpec> objects;
};

class SkinFile {
  public:
    // Parses a skin file. On failure returns nullptr and puts a message in
    // *error that names the file and, where it applies, the section and key.
    static std::unique_ptr<SkinFile> Load(const QString& path, QString* error);
    static std::unique_ptr<SkinFile> Parse(const QString& text, const QString& fileName,
                                           QString* error);

    const QString& Path() const { return path_; }
    // The folder that picture names are relative to.
    QString Folder() const;
    const QList<SkinFormSpec>& Forms() const { return forms_; }
    const SkinFormSpec* Form(const QString& name) const;
    // Every picture the file names, relative as written, without duplicates.
    QStringList PictureNames() const;
    // A picture name made into a path under Folder(); backslashes become '/'.
    QString PicturePath(const QString& name) const;

  private:
    QString path_;
    QList<SkinFormSpec> forms_;
};

// Value parsers shared with the tools that draw the skin's pictures.
bool ParseSkinColor(const QString& text, SkinColor* color);
bool ParseSkinRect(const QString& text, QRect* rect);
bool ParseSkinKind(const QString& text, SkinObjectKind* kind);
