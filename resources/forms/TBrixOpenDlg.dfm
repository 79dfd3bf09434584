object BrixOpenDlg: TBrixOpenDlg
  Left = 0
  Top = 0
  ClientWidth = 797
  ClientHeight = 627
  Caption = 'Alege fisier'
  KeyPreview = True
  PixelsPerInch = 120
  DynamicWidth = True
  OnShow = FormShow
  OnClose = FormClose
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 797
    Height = 31
    Align = alTop
    IconStyle = isVert
  end
  object PBottom: TPanel
    Left = 0
    Top = 567
    Width = 797
    Height = 60
    Align = alBottom
    BevelOuter = bvNone
    Color = clBlack
    object BOk: TBrixButton
      Left = 520
      Top = 12
      Width = 120
      Height = 36
      Anchors = [akTop, akRight]
      Kind = mkOK
      Caption = 'O&K'
      ModalResult = 1
      TabOrder = 0
    end
    object BCancel: TBrixButton
      Left = 660
      Top = 12
      Width = 120
      Height = 36
      Anchors = [akTop, akRight]
      Kind = mkCancel
      Caption = '&Renunt'
      Cancel = True
      ModalResult = 2
      TabOrder = 1
    end
  end
  object PFiles: TPanel
    Left = 436
    Top = 31
    Width = 361
    Height = 536
    Align = alRight
    BevelOuter = bvNone
    BorderWidth = 10
    Color = clWhite
    object FilterComboBox1: TFilterComboBox
      Left = 10
      Top = 10
      Width = 341
      Height = 24
      Align = alTop
      FileList = FileListBox1
      TabOrder = 0
    end
    object EFileName: TBrixActiveEdit
      Left = 10
      Top = 34
      Width = 341
      Height = 24
      Align = alTop
      Text = '*.*'
      TabOrder = 1
      OnKeyDown = EnterKeyDown
    end
    object pSeparator: TPanel
      Left = 10
      Top = 376
      Width = 341
      Height = 150
      Align = alBottom
      BevelOuter = bvNone
      Color = clWhite
      Visible = False
      TabOrder = 3
      object LSeparator: TLabel
        Left = 4
        Top = 6
        Width = 120
        Height = 17
        Caption = 'Separator export'
      end
      object RSeparator: TBrixRadioGroup
        Left = 4
        Top = 26
        Width = 200
        Height = 118
        Items.Strings = (
          'virgula'
          'punct'
          'punct si virgula'
          'tab'
          'editabil')
        ItemIndex = 0
        TabOrder = 0
        OnClick = RSeparatorClick
      end
      object CHeader: TBrixActiveCheckBox
        Left = 212
        Top = 40
        Width = 125
        Height = 24
        Caption = '  Inclusiv header '
        TabOrder = 1
      end
      object CFooter: TBrixActiveCheckBox
        Left = 212
        Top = 76
        Width = 125
        Height = 24
        Caption = '  Inclusiv footer'
        TabOrder = 2
      end
    end
    object FileListBox1: TFileListBox
      Left = 10
      Top = 58
      Width = 341
      Height = 318
      Align = alClient
      Color = clGrid
      Font.Style = [fsBold]
      ParentFont = False
      FileEdit = EFileName
      TabOrder = 2
      OnDblClick = FileListBox1DblClick
      OnKeyDown = EnterKeyDown
    end
  end
  object PTree: TPanel
    Left = 0
    Top = 31
    Width = 436
    Height = 536
    Align = alClient
    BevelOuter = bvNone
    BorderWidth = 10
    Color = clWhite
    object PTools: TPanel
      Left = 10
      Top = 10
      Width = 416
      Height = 40
      Align = alTop
      BevelOuter = bvNone
      Color = clWhite
      object BUp: TBrixButton
        Left = 0
        Top = 2
        Width = 40
        Height = 34
        Kind = mkPrev
        CaptionVisible = False
        Hint = '...Nivelul superior'
        ShowHint = True
        TabOrder = 0
        OnClick = BUpClick
      end
      object Combo: TDriveComboBox
        Left = 48
        Top = 6
        Width = 368
        Height = 24
        Anchors = [akLeft, akTop, akRight]
        TabOrder = 1
        OnChange = ComboChange
        OnEnter = ComboEnter
      end
    end
    object Tree: TShellTreeView
      Left = 10
      Top = 50
      Width = 416
      Height = 476
      Align = alClient
      Root = 'rfDesktop'
      TabOrder = 1
      OnChange = TreeChange
    end
  end
end
