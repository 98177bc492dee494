// The standard edition: the PRO settings are left to their defaults.
KestrovaCalendar.pro = false;
