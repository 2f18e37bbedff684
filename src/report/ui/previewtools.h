#pragma once

#include <span>

class Visualizador;

// The report window's print preview toolbar: which of the viewer's tools it
// labels, and how it sets the viewer up.
namespace ReportPreview {

// A tool's position on the viewer's toolbar (Visualizador::Tool) and its
// labels; a null caption leaves the viewer's own.
struct ToolLabel
{
    int position;
    const char* caption;
    const char* tooltip;
};

// The labelled tools, left to right.
std::span<const ToolLabel> toolLabels();

// The viewer as the window shows it: the page list and the separator after it
// turned off, the tools labelled, printing from the pages' own paper and
// orientation, the page fitted to the viewer's width.
void setUpTools(Visualizador& viewer);

} // namespace ReportPreview
