#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace Ageing {
class AgeingChartData;
}

// The ageing chart written to an image file: PNG or SVG, chosen by the
// file name's extension.
namespace ChartFile {

// Size of the picture, in pixels (PNG) or user units (SVG).
inline constexpr QSize PictureSize{1200, 600};

// ".png", ".svg": lower case, with their dot.
QStringList extensions();
// Whether the path ends in one of them, without regard to case.
bool isChartPath(const QString& path);

// Throws AppError (FileError) with the reason in Portuguese when the path is
// a folder, its folder does not exist, or it cannot be written there.
void checkWritable(const QString& path);

// Draws the chart to the path; an existing file is replaced only once the
// new one is complete, and nothing is left behind on failure. Throws AppError.
void write(const Ageing::AgeingChartData& data, const QString& path);

} // namespace ChartFile
