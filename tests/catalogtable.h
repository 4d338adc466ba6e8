#pragma once

// The catalog as the program must offer it, written out here independently of
// the design table so that a slip in either one shows.

#include <QList>
#include <QString>

struct ExpectedCatalogEntry
{
    int position;
    const char *name;
    int previewHeight;
};

inline const QList<ExpectedCatalogEntry> &expectedCatalog()
{
    static const QList<ExpectedCatalogEntry> rows = {
        {1, "Blue and Purple Rays", 412},
        {2, "Blue Light and Shadow", 412},
        {3, "Blue Polka Dot", 412},
        {4, "Blue Streaks", 412},
        {5, "Blue Swoosh", 412},
        {6, "Blue with Green Bar", 412},
        {7, "Blue with White Cloud Border", 412},
        {8, "Blue-Green Light and Shadow", 412},
        {9, "Green Swirls", 412},
        {10, "Green with White Fence", 412},
        {11, "Purple Brushed Metal and Curves", 412},
        {12, "Purple Grid", 413},
        {13, "Purple Light and Shadow", 413},
        {14, "Purple Swirl", 413},
        {15, "Purple Texture", 413},
        {16, "Purple", 412},
        {17, "Teal Grid", 413},
        {18, "Teal Light Rays", 413},
    };
    return rows;
}
