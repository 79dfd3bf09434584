// The wizard's records editor: the steps of one template.
object BrixMemoEditFrm: TBrixMemoEditFrm
  Tag = -999999
  Left = 0
  Top = 0
  ClientWidth = 820
  ClientHeight = 520
  Caption = 'Wizzard records'
  KeyPreview = True
  Position = poScreenCenter
  OnShow = FormShow
  OnResize = FormResize
  OnCloseQuery = FormCloseQuery
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 820
    Height = 31
    Align = alTop
    Caption = 'Wizzard records'
    IconStyle = isVert
  end
  object PTop: TPanel
    Left = 0
    Top = 31
    Width = 820
    Height = 48
    Align = alTop
    BevelOuter = bvNone
    Color = clBlack
    object BOpen: TBrixButton
      Left = 8
      Top = 6
      Width = 400
      Height = 36
      Kind = mkCustom
      Caption = 'Wizzard=Default'
      TabOrder = 0
      OnClick = BOpenClick
    end
  end
  object PBottom: TPanel
    Left = 0
    Top = 460
    Width = 820
    Height = 60
    Align = alBottom
    BevelOuter = bvNone
    Color = clBlack
    object BDelArt: TBrixButton
      Left = 8
      Top = 12
      Width = 110
      Height = 36
      Kind = mkDelete
      Caption = '&Sterg'
      TabOrder = 0
      OnClick = BDelArtClick
    end
    object BDelAll: TBrixButton
      Left = 124
      Top = 12
      Width = 130
      Height = 36
      Kind = mkCustom
      Caption = 'Sterg &tot'
      TabOrder = 1
      OnClick = BDelAllClick
    end
    object PStart: TPanel
      Left = 420
      Top = 6
      Width = 260
      Height = 48
      BevelOuter = bvNone
      Color = clBlack
      object BStart: TBrixButton
        Left = 130
        Top = 6
        Width = 120
        Height = 36
        Kind = mkOK
        Caption = 'Sta&rt'
        Default = True
        ModalResult = 1
        TabOrder = 0
      end
    end
    object PSave: TPanel
      Left = 290
      Top = 6
      Width = 130
      Height = 48
      BevelOuter = bvNone
      Color = clBlack
      object BSave: TBrixButton
        Left = 5
        Top = 6
        Width = 120
        Height = 36
        Kind = mkSave
        Caption = 'S&alvez'
        ModalResult = 0
        TabOrder = 0
        OnClick = BSaveClick
      end
    end
    object PSaveAs: TPanel
      Left = 420
      Top = 6
      Width = 130
      Height = 48
      BevelOuter = bvNone
      Color = clBlack
      object BSaveAs: TBrixButton
        Left = 5
        Top = 6
        Width = 120
        Height = 36
        Kind = mkSaveAs
        Caption = 'Salvez &ca...'
        ModalResult = 0
        TabOrder = 0
        OnClick = BSaveAsClick
      end
    end
    object BClose: TBrixButton
      Left = 690
      Top = 12
      Width = 120
      Height = 36
      Anchors = [akTop, akRight]
      Kind = mkCancel
      Caption = '&Inchide'
      Cancel = True
      ModalResult = 2
      TabOrder = 5
    end
  end
  object Grid: TBrixDBGrid
    Left = 0
    Top = 79
    Width = 820
    Height = 381
    Align = alClient
    DataSource = DataSource1
    Options = [dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgCancelOnExit]
    TabOrder = 0
    OnEditButtonClick = GridEditButtonClick
  end
  object CD: TClientDataSet
  end
  object DataSource1: TDataSource
    DataSet = CD
  end
  object FadeTimer: TTimer
    Enabled = False
    Interval = 30
    OnTimer = FadeTimerTimer
  end
end
