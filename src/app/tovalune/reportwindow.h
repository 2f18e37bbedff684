#pragma once

class BaseDados;

// "&Idade Saldos": opens a fresh report window over bd, modally, and returns
// once it is closed. Throws AppError when the window cannot load.
void openReportWindow(BaseDados& bd);
