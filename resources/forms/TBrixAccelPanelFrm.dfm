// The wizard's step panel: the step's control is taken into PData while the step plays.
object BrixAccelPanelFrm: TBrixAccelPanelFrm
  Left = 0
  Top = 0
  ClientWidth = 500
  ClientHeight = 200
  Caption = 'Wizzard'
  Color = clBlack
  KeyPreview = True
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 500
    Height = 22
    Align = alTop
    Caption = 'Wizzard'
  end
  object PData: TPanel
    Left = 0
    Top = 52
    Width = 500
    Height = 92
    Align = alClient
    BevelOuter = bvNone
    Color = 13230052
    OnDblClick = PDataDblClick
  end
  object Pbuttons: TPanel
    Left = 0
    Top = 144
    Width = 500
    Height = 56
    Align = alBottom
    BevelOuter = bvNone
    Caption = '...apasa ESC pentru pasul urmator...'
    Color = clBlack
    object Fenta: TEdit
      Left = 0
      Top = 0
      Width = 1
      Height = 1
      TabStop = False
      TabOrder = 0
    end
    object BNext: TBrixTouchButton
      Left = 293
      Top = 3
      Width = 207
      Height = 50
      Kind = mkSagRight
      Caption = 'Continua '
      ModalResult = 1
      Color = clGrid
      TabOrder = 1
    end
    object BStop: TBrixTouchButton
      Left = 207
      Top = 3
      Width = 86
      Height = 50
      Kind = mkSagDown
      Caption = 'Stop'
      ModalResult = 0
      Color = clGrid
      TabOrder = 2
      OnClick = BStopClick
    end
    object BBack: TBrixTouchButton
      Left = 0
      Top = 3
      Width = 207
      Height = 50
      Kind = mkSagLeft
      Caption = 'Inapoi'
      ModalResult = 4
      Color = clGrid
      TabOrder = 3
    end
  end
  object BLabel: TPanel
    Left = 0
    Top = 22
    Width = 500
    Height = 30
    Align = alTop
    Alignment = taLeftJustify
    BevelOuter = bvNone
    Caption = 'Rezolva pasul curent:'
    Color = clBlack
    Font.Color = clWhite
    Font.Style = [fsBold]
    ParentFont = False
    object BClose: TBrixTouchButton
      Left = 466
      Top = 2
      Width = 30
      Height = 26
      Anchors = [akTop, akRight]
      Kind = mkExit
      Caption = 'Esc'
      CaptionVisible = False
      ModalResult = 2
      TabStop = False
    end
  end
  object MsgTimer: TTimer
    Enabled = False
    Interval = 30
    OnTimer = MsgTimerTimer
  end
end
