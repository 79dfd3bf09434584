object FrmGroupMain: TFrmGroupMain
  Left = 0
  Top = 0
  ClientWidth = 1305
  ClientHeight = 675
  Caption = 'BRXGroup'
  Position = poDesktopCenter
  KeyPreview = True
  PopupMenu = PopupColor
  PixelsPerInch = 120
  TitleBarHeight = 34
  MarginWidth = 4
  Kind = mService
  SiglaPoz = 10
  MinLeftChild = 0
  MinTopChild = 0
  MaxRightChild = 1305
  MaxBottomChild = 675
  OnCreate = BrixMainWndCreate
  OnShow = BrixMainWndShow
  OnResize = BrixMainWndResize
  OnKeyDown = BrixMainWndKeyDown
  OnClose = BrixMainWndClose
  OnDestroy = BrixMainWndDestroy
  object PMenu: TPanel
    Left = 0
    Top = 0
    Width = 1295
    Height = 10
    Align = alTop
    BevelOuter = bvNone
    Color = $3D1D01
  end
  object Panel3: TPanel
    Left = 0
    Top = 10
    Width = 1295
    Height = 41
    Align = alTop
    BevelOuter = bvNone
    BorderStyle = bsSingle
    Color = $3D1D01
    object FmtLabelGroup: TBrixFmtLabel
      Left = 560
      Top = 8
      Width = 176
      Height = 25
      Caption = '%Application group'
      Font.Color = clWhite
      Font.Height = -20
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
      ShadowColor = clBlack
      Align = alMCenter
    end
  end
  object Splitter1: TSplitter
    Left = 0
    Top = 486
    Width = 1295
    Height = 10
    Align = alBottom
    Color = $3D1D01
    ParentColor = False
    ResizeStyle = rsLine
  end
  object PMemo: TPanel
    Left = 0
    Top = 496
    Width = 1295
    Height = 135
    Align = alBottom
    BevelOuter = bvNone
    BorderWidth = 10
    Color = $3D1D01
    Font.Color = clWhite
    Font.Height = -13
    Font.Style = [fsBold]
    ParentFont = False
    object PNoticeTitle: TPanel
      Left = 10
      Top = 10
      Width = 87
      Height = 115
      Align = alLeft
      BevelOuter = bvNone
      object FmtLabelNotice: TBrixFmtLabel
        Left = 10
        Top = 48
        Width = 60
        Height = 16
        Caption = '%Notice'
        ShadowColor = clBlack
        Transparent = True
        Align = alMCenter
      end
    end
    object Image2: TImage
      Left = 1198
      Top = 10
      Width = 87
      Height = 115
      Align = alRight
      Center = True
      Picture.ResourceName = 'Information'
      Transparent = True
    end
    object Notice: TMemo
      Left = 97
      Top = 10
      Width = 1101
      Height = 115
      Align = alClient
      Color = clWhite
      Font.Color = clBlack
      Font.Height = -15
      Font.Name = 'MS Sans Serif'
      Font.Style = [fsBold]
      ParentFont = False
      TabOrder = 0
    end
    object ReadNotice: TMemo
      Left = 400
      Top = 40
      Width = 185
      Height = 41
      TabOrder = 1
      Visible = False
    end
  end
  object PopupColor: TPopupMenu
    object N1: TMenuItem
      Caption = '-'
    end
  end
end
