#pragma once

// One entry of the design table (assets/designs.json) with its artwork built
// into shapes. The table says what each design looks like; this code knows how
// each kind of element is drawn.

#include "scene.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

struct TextBox
{
    QRectF box;       // EMU
    double size = 18; // points
    QString align;    // "l", "ctr" or "r"
    QString anchor;   // "t", "ctr" or "b"
};

struct Design
{
    int position = 0; // 1-based catalog position
    QString name;
    int previewHeight = 412;
    QByteArray label; // archive index label, at most 16 bytes

    QString themeName;
    QList<QPair<QString, QColor>> scheme; // dk1 lt1 dk2 lt2 accent1..6 hlink folHlink
    QString majorFont;
    QString minorFont;
    bool dark = false;  // light text on a dark background (the colour map swaps)
    QString titleColor; // a mapped colour name: tx1, tx2, bg1, accent1 ...
    QString subtitleColor;
    QString sectionTitleColor; // the Section Header title sits on the plain background

    Paint background;
    QImage backgroundImage; // when set, the background is this picture, stretched
    Scene art;              // on the slide master
    Scene titleArt;         // replaces `art` on the Title Slide layout when not empty

    QRectF safe; // where text may go on every layout, EMU
    // Where text under the title may start at the highest, EMU; 0 when only the
    // safe area bounds it. Set where the artwork lays a band or a rule under
    // the title.
    double bodyTop = 0;
    TextBox title;
    TextBox subtitle;
    double headingSize = 36; // titles of the content layouts
    double bodySize = 26;

    // A colour of the mapped scheme (tx1, bg1, tx2, bg2, accent1 ... folHlink).
    QColor mapped(const QString &role) const;
    QColor schemeColor(const QString &role) const;
};

// Reads the table; on failure returns an empty list and sets `error`.
QList<Design> loadDesigns(const QString &path, QString *error);

// The font that renders a theme font on this machine: the metric twins that
// LibreOffice substitutes for the Office fonts.
QString renderingFamily(const QString &themeFont);
