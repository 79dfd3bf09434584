// The touch menu: the title strip with a close picture at its right end, and the panel that the command
// buttons fill. The cancel button lies out of sight, so that Esc closes the menu.
object FrmTouchMenu: TFrmTouchMenu
  Left = 0
  Top = 0
  ClientWidth = 360
  ClientHeight = 420
  BorderWidth = 5
  Color = cl1
  Font.Style = [fsBold]
  KeyPreview = True
  Constraints.MinHeight = 200
  Constraints.MinWidth = 200
  DynamicWidth = True
  object BrixTitleBar1: TBrixTitleBar
    Tag = 1
    IconStyle = isVert
    StartColor = clGrid
    EndColor = clOther
  end
  object Psystem: TPanel
    Left = 316
    Top = 0
    Width = 34
    Height = 25
    Anchors = [akTop, akRight]
    BevelOuter = bvNone
    ParentColor = True
    object BClose: TImage
      Left = 5
      Top = 2
      Width = 24
      Height = 21
      Center = True
      Picture.ResourceName = 'BlueClose'
      Transparent = True
      OnClick = BCloseClick
    end
  end
  object PBut: TPanel
    Left = 0
    Top = 25
    Width = 350
    Height = 385
    Align = alClient
    BevelOuter = bvNone
    BorderWidth = 10
    Color = clOther
  end
  object BCancel: TButton
    Left = -200
    Top = -200
    Width = 75
    Height = 25
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabStop = False
  end
end
