pragma ComponentBehavior: Bound
import QtQuick
import Quib

// The guide: an upper band with the selected programme (title, time span,
// description), the channel and the group on the left and the live preview
// on the right; below it the time header and the grid of channel rows. The
// rows, their cells and every position and width come from the logic; the
// view only places them. The group dialog slides in from the left.
LayerView {
    id: view
    required property TvGuidePanel logic
    uiLayer: logic
    focusTargets: ({ grid: grid })
    readonly property bool groupsOpen: logic ? logic.groupDialogVisible : false
    readonly property bool touchMode: AppInput ? AppInput.touchSupported : false
    readonly property GuideRowList rows: logic ? logic.rows : null
    readonly property EpgTimePeriodList header: logic ? logic.timeHeader : null
    readonly property InputChannelPosition entry: logic ? logic.inputChannelPosition : null
    readonly property TvGuideGroupDialog groupDialog: logic ? logic.groupDialog : null
    readonly property TvGuideSearch search: logic ? logic.search : null

    function clickGroupEntry(index: int) {
        if (groupDialog && index >= 0 && index < groupDialog.entries.length) groupDialog.entries[index].OnClick()
    }

    // Grid geometry, layout units.
    readonly property int gridX: Theme.safeX
    readonly property int gridWidth: width - 2 * Theme.safeX
    readonly property int channelColumn: Theme.guideChannelColumn
    readonly property int cellsX: channelColumn + Theme.space1
    readonly property int programmeWidth: gridWidth - cellsX
    readonly property int headerY: Theme.guideUpperBand + Theme.space1
    readonly property int headerHeight: 56
    readonly property int rowsY: headerY + headerHeight
    readonly property int rowHeight: 86
    readonly property int rowsHeight: height - rowsY - Theme.safeY

    function tellGeometry() {
        if (logic && width > 0 && height > 0) logic.SetGridGeometry(rowHeight, rowsHeight, programmeWidth)
    }
    onWidthChanged: tellGeometry()
    onHeightChanged: tellGeometry()
    onLogicChanged: tellGeometry()

    Rectangle { anchors.fill: parent; color: Theme.background }

    // ---- Upper band -------------------------------------------------------
    Item {
        id: band
        x: Theme.safeX
        y: Theme.safeY
        width: parent.width - 2 * Theme.safeX
        height: Theme.guideUpperBand - Theme.safeY - Theme.space2

        Rectangle {
            id: preview
            objectName: "guidePreview"
            anchors.right: parent.right
            anchors.top: parent.top
            height: parent.height
            width: Math.round(height * 16 / 9)
            radius: Theme.radius
            color: "#000000"
            clip: true
            VideoSurface {
                id: surface
                objectName: "guidePreviewSurface"
                anchors.fill: parent
                player: view.logic && view.shown ? view.logic.mediaPlayer : null
            }
            BodyText {
                anchors.centerIn: parent
                visible: !surface.hasPicture && !(view.logic && view.logic.loadingIconVisible)
                secondary: true
                text: qsTranslate("Ui", "Live preview")
            }
            Spinner {
                objectName: "guidePreviewLoadingIcon"
                anchors.centerIn: parent
                size: 72
                visible: view.logic ? view.logic.loadingIconVisible : false
            }
            // The typed channel number, over the preview's corner.
            Rectangle {
                objectName: "guideChannelEntry"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.space2
                visible: view.entry ? view.entry.text !== "" : false
                width: entryText.implicitWidth + 2 * Theme.space3
                height: 72
                radius: Theme.radius
                color: Theme.scrim
                border.width: 2
                border.color: Theme.accent
                Text {
                    id: entryText
                    anchors.centerIn: parent
                    text: view.entry ? view.entry.text : ""
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.title
                    font.weight: Font.DemiBold
                }
            }
        }

        Column {
            id: details
            anchors.left: parent.left
            anchors.right: preview.left
            anchors.rightMargin: Theme.space6
            anchors.top: parent.top
            spacing: Theme.space1
            Text {
                objectName: "guideChannelLabel"
                width: parent.width
                text: view.logic ? view.logic.channelLabel : ""
                color: Theme.accent
                font.family: Theme.fontFamily
                font.pixelSize: Theme.caption
                font.weight: Font.DemiBold
                font.letterSpacing: 1.5
                elide: Text.ElideRight
            }
            Text {
                objectName: "guideProgrammeTitle"
                readonly property bool programme: view.logic ? view.logic.programmeTitle !== "" : false
                width: parent.width
                // Without a programme (a channel without guide data) the channel's name stands here.
                text: !view.logic ? "" : (programme ? view.logic.programmeTitle : view.logic.channelName)
                color: programme ? Theme.textPrimary : Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                objectName: "guideProgrammeTime"
                width: parent.width
                text: view.logic ? view.logic.programmeTime : ""
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.body
            }
            BodyText {
                objectName: "guideProgrammeDescription"
                width: parent.width
                secondary: true
                maximumLineCount: 3
                elide: Text.ElideRight
                text: view.logic ? view.logic.programmeDescription : ""
            }
            BodyText {
                width: parent.width
                secondary: true
                visible: view.logic ? !view.logic.hasChannels : false
                text: qsTranslate("Ui", "This group has no channels.")
            }
        }
    }

    // ---- Time header ------------------------------------------------------
    Item {
        id: timeHeader
        objectName: "guideTimeHeader"
        x: view.gridX
        y: view.headerY
        width: view.gridWidth
        height: view.headerHeight
        clip: true
        Repeater {
            model: view.header ? view.header.labels : []
            Item {
                id: timeLabel
                required property int index
                required property string modelData
                x: view.cellsX + index * (view.header ? view.header.labelSpacing : 0)
                width: view.header ? view.header.labelSpacing : 0
                height: parent.height
                Rectangle { width: 2; height: 16; anchors.bottom: parent.bottom; color: Theme.textDisabled }
                Text {
                    x: Theme.space2
                    anchors.verticalCenter: parent.verticalCenter
                    text: timeLabel.modelData
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption
                    font.weight: Font.Medium
                }
            }
        }
    }

    // ---- Grid -------------------------------------------------------------
    FocusScope {
        id: grid
        objectName: "grid"
        x: view.gridX
        y: view.rowsY
        width: view.gridWidth
        height: view.rowsHeight
        focus: true
        clip: true

        Repeater {
            model: view.rows
            delegate: Item {
                id: rowItem
                required property ChannelEpgItem row
                readonly property bool selectedRow: row ? row.channelSelected : false
                visible: row ? row.bound : false
                y: (row ? row.rowY : 0) - (view.rows ? view.rows.contentY : 0)
                width: grid.width
                height: view.rowHeight

                // Channel cell: number and logo (initials on a tile when there is no logo).
                Rectangle {
                    objectName: "guideChannelCell"
                    width: view.channelColumn
                    height: parent.height - Theme.space1
                    radius: Theme.radius
                    color: rowItem.selectedRow ? Theme.raised : Theme.surface
                    border.width: rowItem.selectedRow && !view.touchMode ? Theme.focusOutline : 0
                    border.color: Theme.accent
                    Text {
                        x: Theme.space2
                        width: 72
                        anchors.verticalCenter: parent.verticalCenter
                        text: rowItem.row ? rowItem.row.channelNumber : ""
                        color: rowItem.selectedRow ? Theme.textPrimary : Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.body
                        font.weight: Font.DemiBold
                    }
                    Item {
                        id: logoBox
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space2
                        anchors.verticalCenter: parent.verticalCenter
                        width: 120
                        height: 64
                        readonly property bool hasLogo: rowItem.row && rowItem.row.logo ? rowItem.row.logo.hasImage : false
                        Image {
                            anchors.fill: parent
                            visible: logoBox.hasLogo
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            cache: false
                            source: rowItem.row && rowItem.row.logo ? rowItem.row.logo.source : ""
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: !logoBox.hasLogo
                            radius: 8
                            color: Theme.raised
                            Text {
                                anchors.centerIn: parent
                                text: rowItem.row ? rowItem.row.channelInitials : ""
                                color: Theme.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.body
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                    TapHandler { onTapped: if (rowItem.row) rowItem.row.OnChannelItemClick() }
                }

                // Programme cells.
                Item {
                    x: view.cellsX
                    width: view.programmeWidth
                    height: parent.height - Theme.space1
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: Theme.space3
                        visible: rowItem.row ? rowItem.row.empty : false
                        text: rowItem.row ? rowItem.row.emptyText : ""
                        color: Theme.textDisabled
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.caption
                    }
                    Repeater {
                        model: rowItem.row
                        delegate: Rectangle {
                            id: cell
                            required property int index
                            required property string title
                            required property real cellX
                            required property real cellWidth
                            required property bool blank
                            required property bool selected
                            required property bool past
                            required property bool now
                            x: cellX
                            width: Math.max(0, cellWidth - 4)
                            height: parent.height
                            radius: 8
                            color: blank ? "transparent" : (selected ? Theme.raised : Theme.surface)
                            border.width: selected ? Theme.focusOutline : (blank ? 1 : 0)
                            border.color: selected ? Theme.accent : Theme.hairline
                            opacity: past && !selected ? 0.45 : 1.0
                            Rectangle {
                                // The programme on now.
                                visible: cell.now
                                x: Theme.space2
                                anchors.bottom: parent.bottom
                                anchors.bottomMargin: 10
                                width: Math.min(48, parent.width - 2 * Theme.space2)
                                height: 4
                                radius: 2
                                color: Theme.accent
                            }
                            Text {
                                visible: !cell.blank && cell.width >= 56
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: Theme.space2
                                anchors.rightMargin: Theme.space1
                                anchors.verticalCenter: parent.verticalCenter
                                text: cell.title
                                color: cell.selected ? Theme.textPrimary : Theme.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.caption
                                font.weight: cell.selected ? Font.DemiBold : Font.Normal
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            TapHandler { onTapped: if (rowItem.row) rowItem.row.OnEpgClick(cell.index) }
                        }
                    }
                }
            }
        }

        // Touch: a swipe pages the window.
        Item {
            x: view.cellsX
            width: view.programmeWidth
            height: parent.height
            visible: view.touchMode
            TouchDetector {
                minSwipeDistX: 120
                shouldReactToTaps: false
                onLeftSwipe: if (view.logic) view.logic.OnLeftSwipe()
                onRightSwipe: if (view.logic) view.logic.OnRightSwipe()
            }
        }
    }

    // The current time across the header and the grid.
    Rectangle {
        objectName: "guideNowLine"
        visible: view.logic ? view.logic.nowLineX >= 0 : false
        x: view.gridX + view.cellsX + (view.logic ? view.logic.nowLineX : 0) - 1
        y: view.headerY + view.headerHeight / 2
        width: 2
        // Down to the last row shown.
        height: view.rowsY + Math.min(view.rowsHeight, (view.logic ? view.logic.channelCount : 0) * view.rowHeight) - y
        color: Theme.accent
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: -5
            width: 12
            height: 12
            radius: 6
            color: Theme.accent
        }
    }

    // ---- Touch buttons ------------------------------------------------------
    Row {
        visible: view.touchMode
        anchors.left: parent.left
        anchors.leftMargin: Theme.safeX
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space2
        spacing: Theme.space2
        z: 2
        FocusButton {
            objectName: "guideHomeButton"
            visible: view.logic ? view.logic.homeButtonVisible : false
            text: qsTranslate("Ui", "Home")
            onClicked: if (view.logic) view.logic.OnHomeButtonClick()
        }
        FocusButton {
            objectName: "guideCategoryButton"
            visible: view.logic ? view.logic.categoryButtonVisible : false
            text: qsTranslate("Ui", "Groups")
            onClicked: if (view.logic) view.logic.OnCategoryButtonClick()
        }
    }

    // ---- Group dialog -------------------------------------------------------
    Rectangle {
        anchors.fill: parent
        color: Theme.dim
        opacity: view.groupsOpen ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Theme.fadeMs } }
        TapHandler { onTapped: if (view.logic) view.logic.OnCloseCategoryButtonClick() }
    }
    LayerView {
        id: dialogView
        objectName: "groupDialog"
        uiLayer: view.groupDialog
        focusTargets: ({ groupList: groupGrid })
        keepVisible: x > -width
        width: 2 * 360 + 3 * Theme.space3 + Theme.safeX
        height: parent.height
        x: view.groupsOpen ? 0 : -width
        Behavior on x { NumberAnimation { duration: Theme.slideMs; easing.type: Easing.OutCubic } }
        Rectangle { anchors.fill: parent; color: Theme.surface }
        Rectangle { anchors.right: parent.right; width: Theme.hairlineWidth; height: parent.height; color: Theme.hairline }
        ScreenTitle {
            id: dialogTitle
            x: Theme.safeX
            y: Theme.safeY
            text: qsTranslate("Ui", "Channel groups")
            font.pixelSize: Theme.subtitle
        }
        FocusButton {
            objectName: "guideCloseCategoryButton"
            visible: view.touchMode && (view.logic ? view.logic.closeCategoryButtonVisible : false)
            anchors.right: parent.right
            anchors.rightMargin: Theme.space3
            anchors.verticalCenter: dialogTitle.verticalCenter
            text: qsTranslate("Ui", "Close")
            onClicked: if (view.logic) view.logic.OnCloseCategoryButtonClick()
        }
        FocusButton {
            id: searchButton
            objectName: "guideSearchButton"
            x: Theme.safeX
            y: dialogTitle.y + dialogTitle.height + Theme.space3
            width: 2 * 360 + Theme.space3
            horizontalAlignment: Text.AlignLeft
            text: qsTranslate("Ui", "Search programmes")
            onClicked: if (view.logic) view.logic.ShowSearch()
            KeyNavigation.down: groupGrid
        }
        GridView {
            id: groupGrid
            objectName: "groupList"
            // Margins leave room for the focused entry's larger scale.
            x: Theme.safeX - Theme.space2
            y: searchButton.y + searchButton.height + Theme.space1
            width: parent.width - x
            height: parent.height - y - Theme.safeY
            leftMargin: Theme.space2
            topMargin: Theme.space2
            cellWidth: 360 + Theme.space3
            cellHeight: 120 + Theme.space3
            clip: true
            focus: true
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            model: view.groupDialog ? view.groupDialog.entries : []
            onVisibleChanged: if (visible) currentIndex = 0
            Keys.onUpPressed: (event) => {
                if (currentIndex < 2) searchButton.forceActiveFocus()
                else moveCurrentIndexUp()
            }
            Keys.onReturnPressed: view.clickGroupEntry(currentIndex)
            Keys.onEnterPressed: view.clickGroupEntry(currentIndex)
            delegate: Rectangle {
                id: groupEntry
                required property int index
                required property TvGuideGroupItem modelData
                readonly property TvGuideGroupItem entry: modelData
                readonly property bool focusShown: GridView.isCurrentItem && groupGrid.activeFocus && !view.touchMode
                width: 360
                height: 120
                radius: Theme.radius
                color: focusShown ? Theme.raised : Theme.background
                border.width: focusShown ? Theme.focusOutline : 0
                border.color: Theme.accent
                scale: focusShown ? Theme.focusScale : 1.0
                Behavior on scale { NumberAnimation { duration: Theme.focusMs; easing.type: Easing.OutCubic } }
                Item {
                    id: groupLogo
                    x: Theme.space3
                    anchors.verticalCenter: parent.verticalCenter
                    width: 96
                    height: 64
                    readonly property bool hasLogo: groupEntry.entry && groupEntry.entry.logo ? groupEntry.entry.logo.hasImage : false
                    Image {
                        anchors.fill: parent
                        visible: groupLogo.hasLogo
                        fillMode: Image.PreserveAspectFit
                        cache: false
                        source: groupEntry.entry && groupEntry.entry.logo ? groupEntry.entry.logo.source : ""
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: !groupLogo.hasLogo
                        radius: 8
                        color: Theme.raised
                        Text {
                            anchors.centerIn: parent
                            text: groupEntry.entry && groupEntry.entry.allChannels ? "\u2261" : (groupEntry.entry ? groupEntry.entry.name.charAt(0).toUpperCase() : "")
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subtitle
                            font.weight: Font.DemiBold
                        }
                    }
                }
                Text {
                    anchors.left: groupLogo.right
                    anchors.leftMargin: Theme.space3
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.space2
                    anchors.verticalCenter: parent.verticalCenter
                    text: groupEntry.entry ? groupEntry.entry.name : ""
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.body
                    font.weight: groupEntry.focusShown ? Font.DemiBold : Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                }
                TapHandler {
                    onTapped: {
                        groupGrid.currentIndex = groupEntry.index
                        if (groupEntry.entry) groupEntry.entry.OnClick()
                    }
                }
            }
        }
    }

    // ---- Programme search -------------------------------------------------
    Rectangle {
        anchors.fill: parent
        color: Theme.dim
        visible: view.logic ? view.logic.searchVisible : false
    }
    LayerView {
        id: searchView
        objectName: "guideSearch"
        uiLayer: view.search
        focusTargets: ({ guideSearchField: searchField })
        anchors.horizontalCenter: parent.horizontalCenter
        y: Theme.safeY
        width: Theme.dialogWidth + 2 * Theme.space8
        height: parent.height - 2 * Theme.safeY
        Rectangle { anchors.fill: parent; radius: Theme.radius; color: Theme.surface }
        ScreenTitle {
            id: searchTitle
            x: Theme.space6
            y: Theme.space4
            text: qsTranslate("Ui", "Search programmes")
            font.pixelSize: Theme.subtitle
        }
        InputField {
            id: searchField
            objectName: "guideSearchField"
            x: Theme.space6
            y: searchTitle.y + searchTitle.height + Theme.space3
            width: parent.width - 2 * Theme.space6
            focus: true
            placeholder: qsTranslate("Ui", "Programme title")
            onEdited: (text) => { if (view.search) view.search.SetQuery(text) }
            onVisibleChanged: if (!visible) text = ""
            KeyNavigation.down: resultList
            Keys.onReturnPressed: if (resultList.count > 0) resultList.forceActiveFocus()
        }
        BodyText {
            x: Theme.space6
            y: searchField.y + searchField.height + Theme.space4
            secondary: true
            visible: view.search ? view.search.nothingFound : false
            text: qsTranslate("Ui", "No programme found.")
        }
        ListView {
            id: resultList
            objectName: "guideSearchResults"
            x: Theme.space6 - Theme.space2
            y: searchField.y + searchField.height + Theme.space3
            width: parent.width - 2 * Theme.space6 + 2 * Theme.space2
            height: parent.height - y - Theme.space4
            clip: true
            spacing: Theme.space1
            topMargin: Theme.space2
            model: view.search ? view.search.results : null
            keyNavigationEnabled: true
            highlightFollowsCurrentItem: false
            // After new results there may be no current row yet: the first one.
            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
            Keys.onUpPressed: (event) => {
                if (currentIndex <= 0) searchField.forceActiveFocus()
                else decrementCurrentIndex()
            }
            Keys.onReturnPressed: if (view.search) view.search.OnResultClick(currentIndex)
            Keys.onEnterPressed: if (view.search) view.search.OnResultClick(currentIndex)
            delegate: Rectangle {
                id: result
                required property int index
                required property string title
                required property string channel
                required property string time
                readonly property bool focusShown: ListView.isCurrentItem && resultList.activeFocus && !view.touchMode
                x: Theme.space2
                width: resultList.width - 2 * Theme.space2
                height: 96
                radius: Theme.radius
                color: focusShown ? Theme.raised : Theme.background
                border.width: focusShown ? Theme.focusOutline : 0
                border.color: Theme.accent
                Text {
                    x: Theme.space3
                    y: Theme.space2
                    width: parent.width - 2 * Theme.space3
                    text: result.title
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.body
                    font.weight: result.focusShown ? Font.DemiBold : Font.Medium
                    elide: Text.ElideRight
                }
                Text {
                    x: Theme.space3
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: Theme.space2
                    width: parent.width - 2 * Theme.space3
                    text: result.time + "   ·   " + result.channel
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption
                    elide: Text.ElideRight
                }
                TapHandler {
                    onTapped: {
                        resultList.currentIndex = result.index
                        if (view.search) view.search.OnResultClick(result.index)
                    }
                }
            }
        }
    }
}
