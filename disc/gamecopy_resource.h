// The copier's one dialog, the request for a disc, and its controls.
#define IDD_REQUEST 100
#define IDC_REQUEST_TEXT 101
#define IDC_REQUEST_ICON 102
#define IDC_BROWSE 103
