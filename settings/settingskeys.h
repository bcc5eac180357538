#pragma once

// Preference keys without typed accessors, read and written by their owners on the
// path noted. Keys are stored at the top level of the store.
namespace SettingsKey {

// Direct path, byte arrays: the main window's geometry and dock state.
constexpr char Geometry[] = "geometry";
constexpr char WindowState[] = "window_state";
// Direct path, bool, default true.
constexpr char ShowGettingStarted[] = "show_getting_started";
// Direct path, text, default the user's documents folder.
constexpr char LastDocDir[] = "last_doc_dir";
constexpr char LastDataDir[] = "last_data_dir";
constexpr char LastOutputDataDir[] = "last_output_data_dir";
// Direct path, text lists.
constexpr char RecentDocs[] = "recent_docs";
constexpr char RecentDocsWindow[] = "recent_docs_window";
// Direct path, int, defaults 250, 350 and 200.
constexpr char OpenRecentColWidth0[] = "open_recent_col_width_0";
constexpr char OpenRecentColWidth1[] = "open_recent_col_width_1";
constexpr char OpenRecentColWidth2[] = "open_recent_col_width_2";
// Cached show-once flag (Settings::testAndSetFlag).
constexpr char WarnJavascriptDecimal[] = "warn_javascript_decimal";

// Dialog geometry, direct path, byte arrays (saveWidgetGeometry/restoreWidgetGeometry).
constexpr char BatchWindowGeometry[] = "batch_window_geometry";
constexpr char ReplaceColNamesWindowGeometry[] = "replace_col_names_window_geometry";
constexpr char PrefixSuffixColNamesWindowGeometry[] = "prefix_suffix_col_names_window_geometry";
constexpr char PrefsWindowGeometry[] = "prefs_window_geometry";
constexpr char OpenRecentWindowGeometry[] = "open_recent_window_geometry";
constexpr char FixedWidthWindowGeometry[] = "fixed_width_window_geometry";
constexpr char ExploreKeysWindowGeometry[] = "explore_keys_window_geometry";
constexpr char ExploreDuplicatesWindowGeometry[] = "explore_duplicates_window_geometry";
constexpr char ColFrequenciesWindowGeometry[] = "col_frequencies_window_geometry";
constexpr char DrilldownWindowGeometry[] = "drilldown_window_geometry";
constexpr char FindItemsWindowGeometry[] = "find_items_window_geometry";
constexpr char ExcelColFormatsWindowGeometry[] = "excel_col_formats_window_geometry";
constexpr char CommandLineWindowGeometry[] = "command_line_window_geometry";
constexpr char JsonColTypesWindowGeometry[] = "json_col_types_window_geometry";
constexpr char ValueSettingWindowGeometry[] = "value_setting_window_geometry";
constexpr char CompareHeadersWindowGeometry[] = "compare_headers_window_geometry";
constexpr char CompareDataWindowGeometry[] = "compare_data_window_geometry";
constexpr char SampleDialogSetting[] = "sample_dialog_setting";

// Show-once tip flags, cached path, false until the tip was shown
// (Settings::flag/Settings::setFlag).
constexpr char TipInputButton[] = "tip_input_button";
constexpr char TipTransformButton[] = "tip_transform_button";
constexpr char TipFilterTransform[] = "tip_filter_transform";
constexpr char TipAdvancedTransform[] = "tip_advanced_transform";
constexpr char TipEditTransform[] = "tip_edit_transform";
constexpr char TipHelpTransform[] = "tip_help_transform";
constexpr char TipDataTransform[] = "tip_data_transform";
constexpr char TipAutoTransform[] = "tip_auto_transform";
constexpr char TipSelectMultiple[] = "tip_select_multiple";
constexpr char TipOutputButton[] = "tip_output_button";
constexpr char TipAutoOutput[] = "tip_auto_output";
constexpr char TipSelectColumns[] = "tip_select_columns";
constexpr char TipFilterAllAny[] = "tip_filter_all_any";
constexpr char TipTransformShortcut[] = "tip_transform_shortcut";
constexpr char TipHowDoI[] = "tip_how_do_I";
constexpr char TopCenterPaneColors[] = "top_center_pane_colors";
constexpr char TipLongOrWide[] = "tip_long_or_wide";
constexpr char TipExploreDupesRun[] = "tip_explore_dupes_run";
constexpr char TipExplorerDupesTable[] = "tip_explorer_dupes_table";
constexpr char TipExploreKeys[] = "tip_explore_keys";
constexpr char TipExploreDuplicates[] = "tip_explore_duplicates";
constexpr char TipDrilldown[] = "tip_drilldown";
constexpr char TipHoverVerification[] = "tip_hover_verification";
constexpr char TipColMetrics[] = "tip_col_metrics";
constexpr char TipRestartAutoRun[] = "tip_restart_auto_run";
constexpr char TipRunUnprocessed[] = "tip_run_unprocessed";
constexpr char TipDeleteConnection[] = "tip_delete_connection";
constexpr char TipUseSchema[] = "tip_use_schema";

}
