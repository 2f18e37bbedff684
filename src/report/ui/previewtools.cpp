/*
 * One constant table of labels drives the preview toolbar: setUpTools writes it into the viewer,
 * and toolLabels hands out the same rows read-only.
 */
#include "report/ui/previewtools.h"

#include "platform/viewer/visualizador.h"

namespace ReportPreview {

namespace {

constexpr ToolLabel ToolLabels[] = {
    {Visualizador::ToolPrint, "&Imprimir...", "Imprimir"},
    {Visualizador::ToolCopy, nullptr, "Copiar"},
    {Visualizador::ToolFind, nullptr, "Procurar"},
    {Visualizador::ToolSinglePage, nullptr, "Página Simples"},
    {Visualizador::ToolMultiplePages, nullptr, "Páginas Múltiplas"},
    {Visualizador::ToolZoomOut, nullptr, "Diminuir"},
    {Visualizador::ToolZoomIn, nullptr, "Aumentar"},
    {Visualizador::ToolPreviousPage, nullptr, "Página anterior"},
    {Visualizador::ToolNextPage, nullptr, "Página seguinte"},
    {Visualizador::ToolBack, "Recuar", "Recuar"},
    {Visualizador::ToolForward, "Avançar", "Avançar"},
};

} // namespace

std::span<const ToolLabel> toolLabels()
{
    // The span views the static table without copying, so it stays valid for the whole run.
    return ToolLabels;
}

// Runs on each switch to the preview, before the pages are set, and again on the way back, so it
// must stay repeatable.
void setUpTools(Visualizador& viewer)
{
    viewer.setToolEnabled(Visualizador::ToolPageList, false);
    viewer.setToolEnabled(Visualizador::ToolSeparator1, false);
    for (const ToolLabel& tool : ToolLabels) {
        // A null would convert to an empty string and blank the caption; ToolCopy, for example,
        // gets only its tooltip "Copiar".
        if (tool.caption)
            viewer.setToolCaption(tool.position, QString::fromUtf8(tool.caption));
        if (tool.tooltip)
            viewer.setToolTooltip(tool.position, QString::fromUtf8(tool.tooltip));
    }
    viewer.setUseSourcePrinter(true);
    viewer.setZoom(Visualizador::ZoomPageWidth);
}

} // namespace ReportPreview
