# Precompiled headers: Qt's headers are most of what a source parses (a test's
# <QtTest> brings all of QtCore), so each is parsed once per build instead of once
# per source. Two headers are made: one for the libraries and programs, one for
# the test programs; every target reuses one of them (quarrow_use_precompiled_headers).
#
# GCC uses a precompiled header only where each macro defined when it was made is
# defined the same way, so each is made with the fewest definitions (Qt's core ones,
# not those of the modules a target links) and holds only headers that test none of
# the modules' macros. Qt's headers are named with their module (<QtGui/QColor>) so
# that the headers need no include folder of their own.
#
# Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without them, for
# instance to check that every source includes what it uses. The fuzz build makes a
# third, instrumented like the libraries it fuzzes (clang refuses a precompiled
# header made with other sanitizers).

set(QUARROW_PRECOMPILED_LIBRARY_HEADERS
    <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QList>
    <QtCore/QMap> <QtCore/QObject> <QtCore/QPointer> <QtCore/QSet> <QtCore/QString> <QtCore/QStringList>
    <QtCore/QTimer> <QtCore/QVariant> <QtCore/QVector>
    <QtGui/QColor> <QtGui/QKeyEvent> <QtGui/QPainter>
    <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QHBoxLayout> <QtWidgets/QHeaderView>
    <QtWidgets/QLabel> <QtWidgets/QToolButton> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>
    <algorithm> <functional> <memory> <vector>)

# QtTest's own headers that test no module macro; qtest.h, which does, is still
# parsed by each test.
set(QUARROW_PRECOMPILED_TEST_HEADERS
    <QtCore/QtCore>
    <QtGui/QClipboard> <QtGui/QColor> <QtGui/QGuiApplication> <QtGui/QImage> <QtGui/QKeyEvent>
    <QtGui/QPainter> <QtGui/QScreen>
    <QtWidgets/QAbstractItemView> <QtWidgets/QAction> <QtWidgets/QApplication> <QtWidgets/QCheckBox>
    <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QDialogButtonBox> <QtWidgets/QHeaderView>
    <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QMenu> <QtWidgets/QPushButton>
    <QtWidgets/QScrollBar> <QtWidgets/QSpinBox> <QtWidgets/QToolButton> <QtWidgets/QVBoxLayout>
    <QtWidgets/QWidget>
    <QtTest/qtestcase.h> <QtTest/qtestdata.h> <QtTest/qsignalspy.h> <QtTest/qbenchmark.h>
    <algorithm> <functional> <memory> <vector>)

# quarrow_add_precompiled_headers(TARGET QTLIBRARY HEADERS...)
# An object library that only makes the precompiled header, with the compile
# options of the targets that reuse it and the definitions of QTLIBRARY alone.
function(quarrow_add_precompiled_headers target qt_library)
    set(empty "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
    if(NOT EXISTS "${empty}")
        file(WRITE "${empty}" "")
    endif()
    add_library(${target} OBJECT "${empty}")
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_link_libraries(${target} PRIVATE ${qt_library})
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt5::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    quarrow_add_precompiled_headers(quarrow_pch_library Qt5::Core ${QUARROW_PRECOMPILED_LIBRARY_HEADERS})
    if(QUARROW_BUILD_FUZZ)
        quarrow_add_precompiled_headers(quarrow_pch_fuzzed Qt5::Core ${QUARROW_PRECOMPILED_LIBRARY_HEADERS})
        target_compile_options(quarrow_pch_fuzzed PRIVATE ${QUARROW_FUZZ_COMPILE_OPTIONS})
    endif()
    if(QUARROW_BUILD_TESTS)
        quarrow_add_precompiled_headers(quarrow_pch_test Qt5::Test ${QUARROW_PRECOMPILED_TEST_HEADERS})
        target_compile_options(quarrow_pch_test PRIVATE ${QUARROW_TEST_COMPILE_OPTIONS})
    endif()
endif()

# quarrow_use_precompiled_headers(TARGET library|test|fuzzed)
# Not in the target's AUTOMOC file: it is often empty (a program's classes are
# moc'ed within its sources), and loading the header costs more than such a file.
function(quarrow_use_precompiled_headers target kind)
    if(TARGET quarrow_pch_${kind})
        target_precompile_headers(${target} REUSE_FROM quarrow_pch_${kind})
        set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()
