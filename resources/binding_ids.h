// Resource ids of the control's print job, its find, insert-file and property dialogs.
#pragma once

#define IDD_RTC_PRINTABORT 1006
#define IDC_RTC_PRINTPROGRESS 2100

#define IDS_RTC_PRINTPAGE 524
#define IDS_RTC_PRINTON 525
#define IDS_RTC_PRINTPAGECOPY 526
#define IDS_RTC_PRINTING 532
