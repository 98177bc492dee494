// The PRO edition: highlight_css, preview_css and opacity are honoured.
KestrovaCalendar.pro = true;
