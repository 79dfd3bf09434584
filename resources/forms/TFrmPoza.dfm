object FrmPoza: TFrmPoza
  Left = 0
  Top = 0
  BorderWidth = 5
  ClientWidth = 418
  ClientHeight = 325
  Color = clWhite
  Constraints.MinHeight = 100
  Constraints.MinWidth = 100
  KeyPreview = True
  Position = poScreenCenter
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 418
    Height = 25
    Align = alTop
  end
  object PDoc: TPanel
    Left = 0
    Top = 25
    Width = 418
    Height = 46
    Align = alTop
    BevelOuter = bvNone
    Color = clWhite
    object BrixNiceButton1: TBrixTouchButton
      Left = 318
      Top = 4
      Width = 96
      Height = 38
      Anchors = [akTop, akRight]
      Kind = mkClose
      Caption = 'I&esire'
      ModalResult = 2
    end
    object BrixNiceButton2: TBrixTouchButton
      Left = 218
      Top = 4
      Width = 96
      Height = 38
      Anchors = [akTop, akRight]
      Kind = mkPrint
      Caption = '&Listare'
      OnClick = BrixNiceButton2Click
    end
  end
  object ScrollArea: TScrollBox
    Left = 0
    Top = 71
    Width = 418
    Height = 254
    Align = alClient
    BorderStyle = bsNone
    Color = clWhite
    ParentColor = False
    object Poza: TImage
      Left = 0
      Top = 0
      Width = 105
      Height = 105
      AutoSize = True
    end
  end
  object PrintDialog1: TPrintDialog
  end
end
